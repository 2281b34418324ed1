#pragma once
// The phone list: one-line entries (BBS names and their numbers) in the file
// KS.PHN of the start directory, and the "Phone List" dialog (resource PHONE)
// that adds, erases and pastes them into the message being written.

#include <array>
#include <string>
#include <string_view>

#include "core/save_file.h"
#include "core/string_list.h"
#include "model/dialog_resource.h"
#include "model/module.h"
#include "model/session.h"

namespace ks::accessories {

namespace phone {
constexpr int kList = 100, kPlaceholder = 102, kField = 101, kAdd = 522, kErase = 523, kPaste = 105,
              kDial = 106, kHelp = 205;
constexpr int kPhoneListSound = 22;
inline constexpr std::string_view kPhoneFile = "KS.PHN";
// The entry selected when the dialog opens begins with this.
inline constexpr std::string_view kSupportBbsLabel = "Kestrelon Support BBS";
} // namespace phone

// The two entries of a new phone file: a label padded to 28 characters and a
// number "NNN-NNN-NNNN".
const std::array<std::string, 2>& defaultPhoneEntries();

// The phone file read into the (sorted) list, one entry a line.
void readPhoneFile(core::StringList& list, const std::string& startDirectory);
// The list written whole, in list order.
[[nodiscard]] core::SaveResult writePhoneFile(const core::StringList& list,
                                              const std::string& startDirectory);

const model::DialogResource& phoneDialog();

class PhoneDialog : public model::ResourceDialog {
  public:
    explicit PhoneDialog(model::Session& session);

    void onInit(platform::DialogHost& host) override;

  private:
    void showChosen(platform::DialogHost& host);
    void add(platform::DialogHost& host);
    void erase(platform::DialogHost& host);
    void paste(platform::DialogHost& host);
    void dial(platform::DialogHost& host);
    void save(const core::StringList& list);
    void tell(const std::string& text);

    model::Session& session_;
};

// Phone List: command 256 and the Dial button 507.
class PhoneListModule final : public model::Module {
  public:
    explicit PhoneListModule(model::Session& session);

  private:
    void phoneList();
    model::Session& session_;
};

} // namespace ks::accessories
