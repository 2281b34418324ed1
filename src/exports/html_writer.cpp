// HTML pages: index.html lists the conferences, each conference's page
// begins with a table of contents of its messages, and each message shows
// its header and text. Bodies with colour codes (@X, ANSI) are painted by
// the program's own painters onto a canvas that keeps cells, so the page
// shows the colours the window paints; CP437 glyphs become Unicode.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/stat.h>

#include "core/cp437.h"
#include "core/files.h"
#include "core/text.h"
#include "display/layout.h"
#include "display/painters.h"
#include "exports/mail_writers.h"
#include "folders/thread_tree.h"
#include "model/config.h"
#include "platform/memory_edit_box.h"

namespace ks::exports {

namespace {

// Works in one pass, so the ampersand of an inserted entity is not escaped again. The control test
// casts to unsigned char because a signed char would make the bytes of multi-byte UTF-8 characters
// negative, below 0x20, and turn them into spaces. A carriage return becomes a space; newline and
// tab stay.
std::string escaped(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 16);
    for (char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            // Control characters have no place in a page.
            out += static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\t' ? ' ' : c;
        }
    }
    return out;
}

std::string hex(platform::Rgb c) {
    // Eight characters hold the sign, six digits and the closing zero: 255, 128, 0 gives #ff8000.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

// Keeps the cells the painters draw, by row and column.
class CellCanvas final : public platform::Canvas {
  public:
    struct Cell {
        // The CP437 byte as painted; html() turns it into Unicode.
        char c = ' ';
        platform::Rgb ink, paper;
    };

    // The rectangle is ignored and just its colour kept, as the paper for text painted without its
    // own background and for the whole block in html(). The drawing calls below have no
    // counterpart in a grid of characters and do nothing.
    void fillRect(int, int, int, int, platform::Rgb colour) override { paper_ = colour; }
    void frameRect(int, int, int, int, platform::Rgb) override {}
    void line(int, int, int, int, platform::Rgb, int) override {}
    void polyline(const std::vector<platform::Point>&, platform::Rgb, int) override {}
    void filledPolygon(const std::vector<platform::Point>&, platform::Rgb, platform::Rgb) override {
    }
    void ellipse(int, int, int, int, platform::Rgb, bool, platform::Rgb) override {}
    void arc(int, int, int, int, int, int, platform::Rgb, int) override {}
    void pixel(int, int, platform::Rgb) override {}
    void text(int x, int y, const std::string& bytes, platform::Rgb colour) override {
        textOpaque(x, y, bytes, colour, paper_);
    }
    void textOpaque(int x, int y, const std::string& bytes, platform::Rgb colour,
                    platform::Rgb background) override {
        // Turns pixels back into cells: x = 3 + 5 * kCellWidth is column 5, and y two cell heights
        // below kTextTop is row 2. Positions above or left of the origin are held at 0, since a
        // negative index would fall outside the vectors.
        const int row = std::max(0, (y - display::Geometry::kTextTop) / kCellHeight);
        const int column = std::max(0, (x - 3) / kCellWidth);
        if (rows_.size() <= static_cast<std::size_t>(row)) rows_.resize(row + 1);
        auto& cells = rows_[row];
        // Columns skipped before this text are filled with blanks in the current paper. Text
        // painted later over the same cells replaces them.
        if (cells.size() < column + bytes.size())
            cells.resize(column + bytes.size(), {' ', paper_, paper_});
        for (std::size_t i = 0; i < bytes.size(); ++i)
            cells[column + i] = {bytes[i], colour, background};
    }
    void invert(int, int, int, int) override {}
    void useFixedFont() override {}
    void useFont(const platform::FontRecord&) override {}
    int charWidth() const override { return kCellWidth; }
    int lineHeight() const override { return kCellHeight; }

    // Rows of spans of one ink and paper each.
    std::string html() const {
        std::string out = "<pre class=\"painted\" style=\"background:" + hex(paper_) + "\">";
        for (const auto& cells : rows_) {
            // Each turn takes the longest run of cells with equal ink and paper. The cell at i
            // matches itself, so end moves on by at least one and the loop ends. Three red cells
            // followed by two blue ones on the same paper give two spans.
            for (std::size_t i = 0; i < cells.size();) {
                std::size_t end = i;
                std::string text;
                while (end < cells.size() && cells[end].ink == cells[i].ink &&
                       cells[end].paper == cells[i].paper) {
                    core::appendUtf8(text,
                                     core::cp437Glyph(static_cast<std::uint8_t>(cells[end].c)));
                    ++end;
                }
                out += "<span style=\"color:" + hex(cells[i].ink) +
                       ";background:" + hex(cells[i].paper) + "\">" + escaped(text) + "</span>";
                i = end;
            }
            out += '\n';
        }
        return out + "</pre>\n";
    }

  private:
    platform::Rgb paper_{0, 0, 0};
    std::vector<std::vector<Cell>> rows_;
};

// The text of a body with colour codes as the Color Text view paints it,
// every line on one page; empty for a body the painters show as plain text.
std::string paintedBody(std::string_view storedBody) {
    const std::string text = display::shownBody(storedBody, true);
    display::DisplayState state;
    state.kind = display::displayKindOf(text);
    // An empty result tells add() to write the plain body instead.
    if (!state.kind.atX && !state.kind.ansi) return {};
    platform::MemoryEditBox box;
    box.setText(display::bodyLines(text, 0));
    // The height below is chosen so that all rows fit without scrolling: 10 rows give 82 + 12 * 11
    // = 214 pixels, one text row more than needed.
    const int rows = state.kind.ansi ? display::ansiScreenRows(box) : box.lineCount();
    // 80 columns beside the button bar, and every row.
    const display::Geometry geometry{79 + 5 + 8 * 80, 82 + 12 * (rows + 1), true};
    CellCanvas canvas;
    display::paintMessageArea(canvas, {box, state, "", geometry, false});
    return canvas.html();
}

struct TocEntry {
    // The message's offset in the folder file, from which the link to its article is made.
    std::uint64_t offset;
    std::string from, subject, date;
    folders::ThreadLinks links;
};

// What a message says about its thread, for the page's table of contents.
folders::ThreadLinks threadLinksOf(const MailMessage& m) {
    folders::ThreadLinks links;
    links.conference = m.conference;
    // Number and reference arrive as text and are compared as numbers in the thread tree.
    links.number = core::leadingInt(m.number);
    links.reference = core::leadingInt(m.reference);
    links.messageId = m.messageId;
    links.replyId = m.inReplyTo;
    links.subject = m.subject;
    return links;
}

// A page: its table of contents and where its messages lie in the one
// file that holds every message until the tables are known (one descriptor,
// however many conferences).
struct Page {
    std::string name;
    std::vector<TocEntry> toc;
    // Positions in the shared part file, not in the folder. They are in the order of adding, so
    // articles keep the folder's order while the table of contents follows the threads.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> parts; // offset, length
};

constexpr std::string_view kStyle =
    "<style>body{font-family:sans-serif}pre{font-family:monospace;white-space:pre-wrap}"
    "pre.painted{white-space:pre;display:inline-block;padding:4px}"
    "table.header td{padding-right:1em}</style>\n";

std::string pageHead(std::string_view title) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           escaped(title) + "</title>\n" + std::string(kStyle) + "</head>\n<body>\n";
}

// Offsets differ between the messages of one folder, so they serve as ids within a page: offset
// 256 gives m256. The article and its link must both use this function.
std::string anchorOf(std::uint64_t offset) {
    return "m" + std::to_string(offset);
}

// Works in two stages, because a table of contents stands before its messages but is known only
// after the last one. add() appends finished articles to one part file and notes their places by
// conference; finish() then builds each page from its table and its parts, and writes the index.
// The first error is kept in error_ and stops further adding and page writing.
class HtmlWriter final : public MailWriter {
  public:
    explicit HtmlWriter(std::string dir) : dir_(std::move(dir)) {
        // A directory that exists already is accepted. Other errors are held here and come out at
        // the first add(), or at finish() when there are no messages.
        if (::mkdir(dir_.c_str(), 0755) != 0 && errno != EEXIST) error_ = errno;
        if (error_ == 0) {
            // Named like no page; the save path's temporary is what holds it.
            part_.emplace(dir_ + "/.messages.part", 0600);
            if (!part_->isOpen()) error_ = part_->result().error;
        }
    }

    // Once an error has occurred, nothing more is added; the caller is expected to read result()
    // and discard.
    bool add(const MailMessage& m) override {
        if (error_ != 0) return false;
        Page& page = pageOf(m);
        const std::string date = rfc5322Date(m.date);
        page.toc.push_back({m.offset, m.from, m.subject, date, threadLinksOf(m)});
        std::string html = "<article id=\"" + anchorOf(m.offset) + "\">\n<h2>" +
                           escaped(m.subject) + "</h2>\n<table class=\"header\">\n";
        auto row = [&html](std::string_view label, std::string_view value) {
            html += "<tr><td>" + std::string(label) + "</td><td>" + escaped(value) + "</td></tr>\n";
        };
        row("From", m.from);
        row("To", m.to);
        row("Date", date);
        row("Number", m.number);
        html += "</table>\n";
        const std::string painted = paintedBody(m.storedBody);
        html += painted.empty() ? "<pre>" + escaped(m.body) + "</pre>\n" : painted;
        html += "<p><a href=\"#toc\">Contents</a></p>\n</article>\n";
        // The place is noted before partSize_ grows, so it is the article's start: articles of 500
        // and 300 bytes get the places 0, 500 and 500, 300.
        page.parts.emplace_back(partSize_, html.size());
        partSize_ += html.size();
        if (!part_->write(html)) error_ = part_->result().error;
        return error_ == 0;
    }

    core::SaveResult finish() override {
        // The part file must be completed first, since writePage reads it back through a second
        // stream and would miss bytes still held in a buffer.
        if (error_ == 0 && !part_->finish()) error_ = part_->result().error;
        std::string index = pageHead("Exported mail") + "<h1 id=\"toc\">Conferences</h1>\n<ul>\n";
        // The map is ordered by conference number, and so is the index.
        for (auto& [conference, page] : pages_) {
            if (error_ == 0) writePage(conference, page);
            index += "<li><a href=\"" + page.name + "\">" + escaped(titles_[conference]) +
                     "</a> (" + std::to_string(page.toc.size()) + ")</li>\n";
        }
        index += "</ul>\n</body>\n</html>\n";
        // part_ is unset when the directory couldn't be made, hence the test. The pages have their
        // copies by now, so the part file can go whether or not they succeeded.
        if (part_) part_->discard();
        if (error_ != 0) {
            discard();
            return result();
        }
        // The index comes last, so it is not written unless the pages it links to have been.
        auto saved = core::saveFile(dir_ + "/index.html", index, 0644);
        if (!saved) error_ = saved.error;
        return saved;
    }

    void discard() override {
        if (part_) part_->discard();
        // Removes the pages this writer has committed; the directory itself stays.
        for (const std::string& path : written_)
            ::unlink(path.c_str());
        written_.clear();
    }
    core::SaveResult result() const override { return {dir_, error_}; }

  private:
    Page& pageOf(const MailMessage& m) {
        // Page name and title are set together on a conference's first message, and later messages
        // leave them alone. Without a conference name, number 7 is titled "Conference 7".
        // References into the map stay valid as more conferences are added.
        auto [it, added] = pages_.try_emplace(m.conference);
        if (added) {
            it->second.name = conferencePageName(m.conference);
            titles_[m.conference] = m.conferenceName.empty()
                                        ? "Conference " + std::to_string(m.conference)
                                        : m.conferenceName + " - " + std::to_string(m.conference);
        }
        return it->second;
    }

    // The table of contents thread by thread, each reply indented by its
    // depth; a page is one conference, so every link stays on it.
    std::string tableOfContents(const Page& page) const {
        // Built parallel to page.toc, so the message index in a line of the tree also finds the
        // entry. A reply at depth 2 is indented by 4em.
        std::vector<folders::ThreadLinks> links;
        links.reserve(page.toc.size());
        for (const TocEntry& e : page.toc)
            links.push_back(e.links);
        const folders::ThreadTree tree(links);
        std::string toc = "<ol id=\"toc\">\n";
        for (const auto& line : tree.lines(links)) {
            const TocEntry& e = page.toc[static_cast<std::size_t>(line.message)];
            toc += line.depth > 0
                       ? "<li style=\"margin-left: " + std::to_string(2 * line.depth) + "em\">"
                       : std::string("<li>");
            toc += "<a href=\"#" + anchorOf(e.offset) + "\">" + escaped(e.subject) +
                   "</a> &mdash; " + escaped(e.from) + ", " + escaped(e.date) + "</li>\n";
        }
        return toc + "</ol>\n";
    }

    // Called while error_ is 0, which implies that part_ is set. Success is carried along in ok,
    // so after a failure the remaining steps are passed over but the stream is still closed.
    void writePage(int conference, const Page& page) {
        const std::string target = dir_ + "/" + page.name;
        core::SaveFile file(target, 0644);
        const std::string& title = titles_[conference];
        bool ok = file.write(pageHead(title) + "<h1>" + escaped(title) +
                             "</h1>\n<p><a href=\"index.html\">All conferences</a></p>\n" +
                             tableOfContents(page));
        std::FILE* part = std::fopen(part_->tempPath().c_str(), "rb");
        ok = ok && part;
        std::string buffer;
        for (const auto& [offset, length] : page.parts) {
            if (!ok) break;
            buffer.resize(length);
            // A short read counts as a failure, since the article would be cut off.
            ok = ::fseeko(part, static_cast<off_t>(offset), SEEK_SET) == 0 &&
                 std::fread(buffer.data(), 1, length, part) == length && file.write(buffer);
        }
        if (part) std::fclose(part);
        ok = ok && file.write("</body>\n</html>\n");
        if (!ok) {
            // When reading the part file failed, the page file has no error of its own, and EIO
            // stands in so that error_ is not left at 0.
            error_ = file.result().error ? file.result().error : EIO;
            return;
        }
        if (auto saved = file.commit(); !saved) {
            error_ = saved.error;
            return;
        }
        // Noted after the commit, so discard() removes just pages that were really put in place.
        written_.push_back(target);
    }

    std::string dir_;
    int error_ = 0;
    std::optional<core::SaveFile> part_;
    std::uint64_t partSize_ = 0;
    std::map<int, Page> pages_;
    std::map<int, std::string> titles_;
    std::vector<std::string> written_;
};

} // namespace

std::string conferencePageName(int conference) {
    return "conference-" + std::to_string(conference) + ".html";
}

// Construction already creates the directory and the part file, before any message is added.
std::unique_ptr<MailWriter> makeHtmlWriter(const std::string& dir) {
    return std::make_unique<HtmlWriter>(dir);
}

std::unique_ptr<MailWriter> makeMboxWriter(const std::string& path);
std::unique_ptr<MailWriter> makeMaildirWriter(const std::string& dir);

std::unique_ptr<MailWriter> makeWriter(ExportFormat format, const std::string& destination) {
    switch (format) {
    case ExportFormat::Mbox:
        return makeMboxWriter(destination);
    case ExportFormat::Maildir:
        return makeMaildirWriter(destination);
    case ExportFormat::Html:
        break;
    }
    // HTML is returned after the switch, so the function also has a result for a value outside the
    // enumerators.
    return makeHtmlWriter(destination);
}

} // namespace ks::exports
