#pragma once
// The two tagline dialogs: "Stealing Tagline..." (resource STEALTAG), which
// offers a tagline for stealing, and the tagline manager "Setup Taglines"
// (resource TAGLINES).

#include <string>

#include "compose/host.h"
#include "core/string_list.h"
#include "model/dialog_resource.h"
#include "model/help.h"
#include "platform/dialog.h"

namespace ks::compose {

namespace steal {
constexpr int kText = 101, kStopStealing = 102, kStopAsking = 103;
constexpr int kIgnore = 5, kHelp = 205;
constexpr std::size_t kMaxText = 249;
} // namespace steal

const model::DialogResource& stealDialog();

enum class StealAnswer { Take, Ignore, Cancel };
struct StealResult {
    StealAnswer answer = StealAnswer::Cancel;
    std::string text; // Take: the edited text; Ignore: the text as offered
};

// While it is open the slide show and the wait for unpacked files are held;
// OK and Ignore give them back, Cancel leaves them off.
class StealDialog : public model::ResourceDialog {
  public:
    StealDialog(Host& main, std::string buffer);

    void onInit(platform::DialogHost& host) override;

    // The text offered (right-trimmed) and, after OK, the one taken.
    const std::string& offered() const { return offered_; }
    const std::string& taken() const { return taken_; }

  private:
    void take(platform::DialogHost& host);
    void release() { main_.setTimerFlags(held_); }

    Host& main_;
    std::string buffer_, offered_, taken_;
    TimerFlags held_;
};

[[nodiscard]] StealResult runStealDialog(Host& main, const std::string& buffer);

namespace tagman {
constexpr int kList = 521, kFiles = 444;
constexpr int kModeDontChange = 526, kModeSequence = 527, kModeRandom = 528, kModeBestMatch = 529;
constexpr int kAutoGrab = 519, kAskGrab = 520, kConferenceSpecific = 530;
constexpr int kTotal = 533;
constexpr int kNext = 501, kLast = 502, kSearch = 513;
constexpr int kAdd = 522, kErase = 523, kImport = 524, kHelp = 205;
constexpr std::size_t kMaxTagline = 77, kMaxEntry = 255;
} // namespace tagman

const model::DialogResource& taglineManagerDialog();

// The list shows the taglines of the file chosen in the file list, or the
// lines of a search. Add, Erase and Import always work on the whole file
// and write all of it back, whatever the list shows.
class TaglineManager : public model::ResourceDialog {
  public:
    explicit TaglineManager(Host& main);

    void onInit(platform::DialogHost& host) override;
    void onMouse(platform::DialogHost& host, int id, const platform::MouseEvent& event) override;

    bool showsSearch() const { return filtered_; }

  private:
    std::string pathOf(const std::string& name) const;
    void loadFile(platform::DialogHost& host, const std::string& name);
    void showWhole(platform::DialogHost& host);
    void showCount(platform::DialogHost& host);
    void selectEntry(platform::DialogHost& host, int index);
    void selectFileName(platform::DialogHost& host, const std::string& name);
    [[nodiscard]] bool writeFile(platform::DialogHost& host);
    void chooseFile(platform::DialogHost& host);
    void switchConferenceSpecific(platform::DialogHost& host);
    void add(platform::DialogHost& host);
    void erase(platform::DialogHost& host);
    void importFile(platform::DialogHost& host);
    void step(platform::DialogHost& host, int by);
    void search(platform::DialogHost& host);
    void ok(platform::DialogHost& host);

    Host& main_;
    core::StringList whole_{true}; // the file of the file list, in list order
    bool filtered_ = false;
};

// The tagline manager without its sound (the send dialog's Tagline button).
void runTaglineManager(Host& main);
// Command 704.
void taglinesCommand(Host& main);

} // namespace ks::compose
