#pragma once
// Taglines: the tagline files and their defaults, the chooser with its four
// modes, the tear line and tagline line of an outgoing message, and stealing
// the tagline of a received message into the user's tagline file.

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "compose/host.h"
#include "model/config.h"
#include "model/version.h"
#include "platform/edit_box.h"

namespace ks::compose {

inline constexpr std::string_view kGeneralTaglineFile = "KS.TAG";
inline constexpr std::string_view kIgnoreTaglineFile = "IGNORE.TAG";
inline constexpr std::string_view kTaglinePattern = "*.TAG";
inline constexpr const char* kTaglineFailed = "The tagline logic has failed!";
inline constexpr std::string_view kProductStamp = " KS " KS_VERSION " ";
inline constexpr std::size_t kTaglineLineWidth = 255; // a line read from a tagline file
inline constexpr char kStealSeparator = '\xFE';       // the PC's small square

inline constexpr const char* kNothingToSteal = "Nothing to steal!";
inline constexpr const char* kNothingMarked = "\r\n\r\nNothing marked to steal!";
inline constexpr const char* kDuplicateTag = "\r\n\r\nDuplicate tag!";

enum TaglineMode : int {
    kDontChange = 0,
    kPickInSequence = 1,
    kPickAtRandom = 2,
    kGuessBestMatch = 3
};

// The nine lines a new tagline file gets.
const std::array<std::string_view, 9>& defaultTaglines();

// KS.TAG, or KS<conference>.TAG with Conference Specific on.
std::string taglineFileName(const model::ConfigRecord& config, int conference);
// The current tagline file of the start directory. A missing one is created
// with the defaults, after the stop-icon message naming its path, and the
// chooser position becomes 0.
std::string currentTaglineFile(Host& host);
// IGNORE.TAG of the start directory, created empty when missing.
std::string ignoreTaglineFile(Host& host);

// Every line of a file, each up to 255 characters; nothing when it is missing.
std::vector<std::string> readTaglineLines(const std::string& path);

// The chooser's position after a choice in a mode other than Don't Change,
// for a file of count lines (an empty file counts one).
int nextTaglinePosition(int mode, int position, int count, std::mt19937& random);
// Choose tagline: sets the current tagline by the tagline mode.
void chooseTagline(Host& host);

// " ", separator, " KS 2.10 ", " ", separator, " ", tagline.
std::string taglineLine(const model::ConfigRecord& config);
// Appends the tear line and the tagline line at the end of the box; no line
// break follows the tagline line.
void appendTaglineLines(platform::EditBox& box, const model::ConfigRecord& config);

// Whether the text is in the current tagline file or IGNORE.TAG: a line that
// contains it or that it contains (case counts). An empty text never is.
[[nodiscard]] bool isKnownTagline(Host& host, std::string_view text);
// Appends the text as a line to the current tagline file, or to IGNORE.TAG.
// False (after a message) when the file could not be written.
[[nodiscard]] bool storeTagline(Host& host, std::string_view text, bool ignore);

// What Auto-steal lifts from the lines of a received message: the dotted line
// above the tear line, or the text after a separator pair near it. Empty when
// there is no tear line below line 5 or nothing to lift.
std::string stealableTagline(const std::vector<std::string>& lines);

// After a message is displayed, with Auto-Grab Tagline on.
void autoSteal(Host& host);
// Steal Tag: command 261, button 509.
void stealMarkedText(Host& host);

} // namespace ks::compose
