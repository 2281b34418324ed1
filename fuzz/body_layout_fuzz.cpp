// A message body from fuzz input: laid out into the text box, then painted
// by each painter (plain, @X, ANSI, picture, colour codes) and by the
// message area, which picks one for the body's kind; the colour codes of
// every dialect applied to it.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "display/colour_codes.h"
#include "display/display_state.h"
#include "display/layout.h"
#include "display/painters.h"
#include "formats/current_message.h"
#include "platform/memory_edit_box.h"
#include "platform/recording_canvas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ks;
    static formats::CurrentMessage message;
    std::size_t n = std::min(size, formats::kBodyBufferSize - formats::kHeaderSize - 1);
    std::copy_n(data, n, message.body.begin());
    message.bodyLength = n;
    message.body[n] = '\0';
    message.blockCount = static_cast<int>(n / formats::kHeaderSize) + 2;
    model::ConfigRecord config;
    config.setDefaults();
    platform::MemoryEditBox box;
    display::DisplayState state;
    bool busy = false;
    display::layOutBody(message, config, box, state, busy);
    display::bodyLines({reinterpret_cast<const char*>(data), n}, 4);
    display::displayKindOf({reinterpret_cast<const char*>(data), n});
    // A scroll position from the input too, so later lines get painted.
    state.topLine = size > 0 ? data[0] % 64 : 0;
    display::PaintSource source{box, state, "", {716, 478, true}, false};
    platform::RecordingCanvas canvas;
    display::paintPlain(canvas, source);
    display::paintAtX(canvas, source);
    display::paintAnsi(canvas, source);
    display::paintPicture(canvas, source);
    display::paintColourCodes(canvas, source);
    display::paintMessageArea(canvas, source);
    source.exactAnsiColours = true;
    display::paintAnsi(canvas, source);
    const std::string_view body(reinterpret_cast<const char*>(data), n);
    for (auto codes : {display::ColourCodes::CtrlA, display::ColourCodes::Pipe,
                       display::ColourCodes::Heart, display::ColourCodes::Celerity}) {
        std::vector<display::CodedLine> laidOut;
        display::codedBodyLines(display::applyColourCodes(body, codes), 4, laidOut);
    }
    return 0;
}
