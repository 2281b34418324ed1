#pragma once
// The platform's help viewer.

#include <string>

namespace ks::platform {

class HelpViewer {
  public:
    virtual ~HelpViewer() = default;
    // Opens the index (contents) page of a help file; false when it cannot.
    [[nodiscard]] virtual bool showIndex(const std::string& helpFile) = 0;
    // Opens a help file at one of its pages (an empty page is the index); a
    // viewer that knows no pages shows the index.
    [[nodiscard]] virtual bool showPage(const std::string& helpFile, const std::string& page) {
        (void)page;
        return showIndex(helpFile);
    }
};

} // namespace ks::platform
