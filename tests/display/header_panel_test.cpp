/*
 * Draws the header panel on a recording canvas and checks what was drawn where: labels, values,
 * colours, shadows and the room each text gets. A fixture prepares a decoded message header and a
 * configuration; a test changes one of these, draws again and looks texts up by the position of
 * their top-left corner. Since the fixed font is 8 dots wide, a text's right edge is its x plus 8
 * times its length, and the overlap checks rest on that. The lookup map loses the order of the
 * calls, so tests about order or overlap read the canvas recording itself. One plain test covers
 * how a shortened conference name is completed from the conference lists.
 */
#include <gtest/gtest.h>

#include <map>

#include "display/header_panel.h"
#include "display_fixture.h"
#include "formats/message_record.h"

namespace ks::test {
namespace {

namespace cfg = model::cfg;
using K = DrawCall::Kind;

// kBlack is the colour of the shadows; the overlap test at the end leaves texts out by this
// colour.
const Rgb kWhite{255, 255, 255}, kYellow{255, 255, 0}, kMagenta{255, 0, 255}, kBlack{0, 0, 0},
    kLightBlue{128, 128, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0};

// What one text call drew; its position is the key of the map that holds it.
struct Drawn {
    std::string text;
    Rgb colour;
};

class HeaderPanel : public ::testing::Test {
  protected:
    model::ConfigRecord config;
    // The 40 and the 7 come back in the panel as "[7/40]".
    display::HeaderPanelData data{12, 40, "General - 1", 7};
    platform::RecordingCanvas canvas;

    void SetUp() override {
        // A header as Load message leaves it in the current-message fields.
        formats::HeaderBlock header{};
        // The fields stand at fixed widths with nothing between them: status 1, number 7, date 8,
        // time 5, then To, From and Subject at 25 each. That makes 96 characters, so a value
        // changed here must keep its padding or the fields after it shift.
        std::string h = "+     42"
                        "03-13-95"
                        "16:45"
                        "JOHN DOE                 "
                        "ROSA DIAZ                "
                        "ANSI: Kestrel's Nest logo";
        // Spaces fill the rest of the 128-byte record, so the tag and origin bytes start out blank
        // and the panel falls back to the configured BBS ID and "QWK".
        h.resize(128, ' ');
        std::copy(h.begin(), h.end(), header.begin());
        header[formats::header::kMarkByte] = ' ';
        formats::decodeHeader(header, data.fields);
        config.setText(cfg::kBbsId, "DEMO");
    }
    // Changes a byte of the already decoded header. The offset counts from the start of the
    // record, while the mark, origin and BBS tag are read from the password field's bytes, so the
    // field's own offset is taken off. An offset before that field would wrap round, as the type
    // is unsigned.
    void setHeaderByte(std::size_t offset, char c) {
        data.fields.password.bytes[offset - formats::header::kPassword.offset] =
            static_cast<std::uint8_t>(c);
    }
    // Clears the recording first, so that the map holds this drawing alone. Two texts at the same
    // corner would leave the later one in the map, as on the screen. Opaque texts are not
    // collected.
    std::map<std::pair<int, int>, Drawn> draw(int clientWidth = 704) {
        canvas.clear();
        display::drawHeaderPanel(canvas, config, data, clientWidth);
        std::map<std::pair<int, int>, Drawn> out;
        for (const auto& c : callsOf(canvas, K::Text))
            out[{c.x, c.y}] = {c.text, c.colour};
        return out;
    }
    // A position without text gives "(nothing)", so a missing text shows up as a readable mismatch
    // and the end iterator is not dereferenced.
    static Drawn of(const std::map<std::pair<int, int>, Drawn>& texts, int x, int y) {
        auto it = texts.find({x, y});
        return it == texts.end() ? Drawn{"(nothing)", {}} : it->second;
    }
    // Draws anew at the default width on each call, so a change to the data or configuration just
    // before it is seen. The earlier recording is lost.
    std::string at(int x, int y) {
        auto texts = draw();
        auto it = texts.find({x, y});
        return it == texts.end() ? "(nothing)" : it->second.text;
    }
};

TEST_F(HeaderPanel, PanelAndLabels) {
    auto texts = draw();
    // The background has to be the first call; a later fill would paint over the texts.
    const DrawCall& fill = canvas.calls().front();
    EXPECT_EQ(fill.kind, K::FillRect);
    EXPECT_EQ((std::vector<int>{fill.x, fill.y, fill.w, fill.h}),
              (std::vector<int>{0, 0, 704 - 63, 59}));
    EXPECT_EQ(fill.colour, (Rgb{0, 0, 128}));
    // Two columns of four labels, at x 10 and 280, with rows 13 dots apart.
    const std::map<std::pair<int, int>, std::string> labels = {
        {{10, 4}, "From"},  {{10, 17}, "To"},   {{10, 30}, "Subj"},    {{10, 43}, "Date"},
        {{280, 4}, "Conf"}, {{280, 17}, "BBS"}, {{280, 30}, "Status"}, {{280, 43}, "Num"}};
    for (const auto& [pos, text] : labels) {
        EXPECT_EQ(of(texts, pos.first, pos.second).text, text);
        EXPECT_EQ(of(texts, pos.first, pos.second).colour, kWhite) << text;
    }
    // The 8 dots per character used in the width checks hold for this font.
    EXPECT_EQ(callsOf(canvas, K::Font).front().text, "fixed");
}

TEST_F(HeaderPanel, Values) {
    auto texts = draw();
    struct Expect {
        int x, y;
        std::string text;
        Rgb colour;
    };
    // The sender and the counter are drawn twice: a black shadow one dot to the right and below,
    // as at 76,5, and the coloured text at 75,4. "Private, Unread" comes from the '+' that begins
    // the record.
    const Expect expected[] = {
        {75, 43, "03-13-95", kYellow},
        {150, 43, "16:45", kYellow},
        {75, 17, "JOHN DOE                 ", kYellow},
        {76, 5, "ROSA DIAZ                ", kBlack},
        {75, 4, "ROSA DIAZ                ", kMagenta},
        {75, 30, "ANSI: Kestrel's Nest logo", kYellow},
        {346, 44, "[7/40]", kBlack},
        {345, 43, "[7/40]", kYellow},
        {515, 4, "TOTAL", kLightBlue},
        {345, 4, "General - 1", kYellow},
        {345, 17, "DEMO", kYellow},
        {345, 30, "Private, Unread", kYellow},
        {515, 17, "QWK", kLightBlue},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(of(texts, e.x, e.y).text, e.text) << e.x << "," << e.y;
        EXPECT_EQ(of(texts, e.x, e.y).colour, e.colour) << e.text;
    }
    EXPECT_EQ(texts.count({515, 43}), 0u); // no mark
}

// Uses the list of calls, not the map, because the order matters here: a shadow drawn after its
// text would cover part of it.
TEST_F(HeaderPanel, ShadowsComeFirst) {
    draw();
    auto texts = callsOf(canvas, K::Text);
    auto index = [&](int x, int y) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i].x == x && texts[i].y == y) return static_cast<int>(i);
        // A text that was not drawn; Values checks that these four are there.
        return -1;
    };
    EXPECT_LT(index(76, 5), index(75, 4));
    EXPECT_LT(index(346, 44), index(345, 43));
}

// Without messages the eight labels stay and no value is drawn, not even the conference or BBS
// name.
TEST_F(HeaderPanel, OnlyLabelsWithoutMessages) {
    data.messageCount = 0;
    auto texts = draw();
    EXPECT_EQ(texts.size(), 8u);
}

TEST_F(HeaderPanel, StatusTexts) {
    // The known characters come in pairs of unread and read: space and '-', '+' and '*', '~' and
    // '`'. Other characters, here '#' and 'X', give "Unknown !".
    const std::pair<char, const char*> cases[] = {
        {' ', "Public, Unread"}, {'-', "Public, Read"},  {'+', "Private, Unread"},
        {'*', "Private, Read"},  {'~', "SysOp, Unread"}, {'`', "SysOp, Read"},
        {'#', "Unknown !"},      {'X', "Unknown !"},
    };
    for (const auto& [status, text] : cases) {
        data.fields.status.set(std::string(1, status));
        EXPECT_EQ(at(345, 30), text) << status;
    }
}

// The mark byte gives a red "DEL" for 'D' and a green "KEEP" for 'K'. An origin byte of 'B' turns
// "QWK" into "BW".
TEST_F(HeaderPanel, MarksAndOrigin) {
    setHeaderByte(formats::header::kMarkByte, 'D');
    auto texts = draw();
    EXPECT_EQ(of(texts, 515, 43).text, "DEL");
    EXPECT_EQ(of(texts, 515, 43).colour, kRed);
    setHeaderByte(formats::header::kMarkByte, 'K');
    setHeaderByte(formats::header::kOriginByte, 'B');
    // The map is a copy of the earlier drawing, so the new bytes need another one.
    texts = draw();
    EXPECT_EQ(of(texts, 515, 43).text, "KEEP");
    EXPECT_EQ(of(texts, 515, 43).colour, kGreen);
    EXPECT_EQ(of(texts, 515, 17).text, "BW");
}

TEST_F(HeaderPanel, BbsTagThenBbsIdThenQuestionMark) {
    const std::string tag = "NEST";
    for (std::size_t i = 0; i < tag.size(); ++i)
        setHeaderByte(formats::header::kBbsTag.offset + i, tag[i]);
    // The NUL ends the tag after its four letters; the blanks behind it are not part of the name.
    setHeaderByte(formats::header::kBbsTag.offset + tag.size(), '\0');
    EXPECT_EQ(at(345, 17), "NEST");
    // A space in the first byte is enough to make the tag count as absent, though "EST" still
    // follows it.
    setHeaderByte(formats::header::kBbsTag.offset, ' ');
    EXPECT_EQ(at(345, 17), "DEMO");
    config.setText(cfg::kBbsId, "");
    EXPECT_EQ(at(345, 17), "?");
}

TEST_F(HeaderPanel, ShortFieldsAndPickModes) {
    // As much as ends before the labels at x 280: 25 characters of 8 dots; a
    // longer text is cut to make room for "...".
    data.fields.subject.set(std::string(25, 's'));
    EXPECT_EQ(at(75, 30), std::string(25, 's'));
    // 25 characters end at 275, while a 26th would end at 283, past the labels at 280.
    static_assert(75 + 25 * 8 < 280);
    data.fields.subject.set(std::string(40, 's'));
    // 22 characters and the three dots fill the same 25 places.
    EXPECT_EQ(at(75, 30), std::string(22, 's') + "...");
    data.conferenceName.clear();
    EXPECT_EQ(at(345, 4), "?");
    // The index is the number of the pick mode, so the order of these words must follow the values
    // of PickMode.
    const char* modes[] = {"TOTAL", "PERS", "ALL", "OTHER", "CONF", "SRCH", "UNREAD", "SUBJ"};
    for (int m = 0; m < 8; ++m) {
        data.mode = static_cast<packets::PickMode>(static_cast<std::uint8_t>(m));
        EXPECT_EQ(at(515, 4), modes[m]);
    }
}

// A long conference name takes the room the panel has: the third column
// moves right while its widest text, "UNREAD", still ends inside the panel.
TEST_F(HeaderPanel, ALongConferenceNameUsesTheRoomOfTheWiderPanel) {
    const std::string thirty = "Programming Languages and Tool";
    ASSERT_EQ(thirty.size(), 30u);
    struct Case {
        int clientWidth;
        std::string name, shown;
        int thirdColumn;
    };
    // A moved third column stands at the client width less 112: 63 beside the panel, 48 for
    // "UNREAD" and one dot spare. 704 gives 592, and the 30 characters end at 585 before it. 640
    // gives 528, which leaves room for 22 characters ending at 521. 600 would give 488, so the
    // column stays at 515. A short name leaves it at 515 too, however wide the panel is.
    const Case cases[] = {
        {704, thirty, thirty, 592},
        {640, thirty, thirty.substr(0, 19) + "...", 528},
        {600, thirty, thirty.substr(0, 17) + "...", 515}, // no room: 20 characters
        {704, "General - 1", "General - 1", 515},
    };
    data.mode = static_cast<packets::PickMode>(6); // UNREAD, the widest
    setHeaderByte(formats::header::kMarkByte, 'K');
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + " " + c.name);
        data.conferenceName = c.name;
        auto texts = draw(c.clientWidth);
        EXPECT_EQ(of(texts, 345, 4).text, c.shown);
        EXPECT_EQ(of(texts, c.thirdColumn, 4).text, "UNREAD");
        EXPECT_EQ(of(texts, c.thirdColumn, 17).text, "QWK");
        EXPECT_EQ(of(texts, c.thirdColumn, 43).text, "KEEP");
        // Nothing overlaps, and the third column ends inside the panel.
        EXPECT_LT(345 + static_cast<int>(c.shown.size()) * 8, c.thirdColumn);
        // An unmoved column is not measured: at width 600 "UNREAD" from 515 ends at 563, while the
        // panel ends at 537.
        if (c.thirdColumn > 515) {
            EXPECT_LE(c.thirdColumn + 6 * 8, c.clientWidth - 63);
        }
    }
}

// The display name is cut to 26 characters; the panel takes the whole name of
// the same conference from the lists, and keeps a name the lists do not hold.
TEST(HeaderPanelConference, TheWholeNameOfTheConferenceLists) {
    const std::string thirty = "Main Board of the Kestrel Nest";
    // The two lists run in parallel: the number and the name at one index belong together.
    core::StringList numbers(false), names(false);
    numbers.add("0");
    names.add(thirty);
    numbers.add("1");
    names.add("Chatter");
    formats::ConferenceLists lists{numbers, names};
    struct Case {
        std::string displayName;
        int conference;
        std::string shown;
    };
    // A listed name replaces the shown one when the number matches and the listed name begins with
    // the shown one. "Old name" fails the second condition, since number 1 is "Chatter"; number 7
    // fails the first, so the cut name stays.
    const Case cases[] = {
        {thirty.substr(0, 26), 0, thirty},
        {"Chatter", 1, "Chatter"},
        {"Old name", 1, "Old name"}, // a conference not listed kept the last name
        {thirty.substr(0, 26), 7, thirty.substr(0, 26)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display::panelConferenceName(c.displayName, c.conference, lists), c.shown)
            << c.displayName;
}

// After Send the status place says where the message went, until the notice
// is taken away.
TEST_F(HeaderPanel, ANoticeStandsInPlaceOfTheStatus) {
    // The header still holds its '+', so the status text returns as soon as the notice is cleared.
    data.notice = "Sent to the OUTBOX";
    EXPECT_EQ(of(draw(), 345, 30).text, "Sent to the OUTBOX");
    EXPECT_EQ(of(draw(), 345, 30).colour, kGreen);
    data.notice.clear();
    EXPECT_EQ(of(draw(), 345, 30).text, "Private, Unread");
}

// HEADERS.DAT's whole texts where the record's fields begin them; a reply
// being written (its To the sender replied to) shows its own fields.
TEST_F(HeaderPanel, WholeTextsOfHeadersDatWhereTheFieldsBeginThem) {
    const std::string subject = "A subject of forty characters, all shown";
    ASSERT_EQ(subject.size(), 40u);
    data.fields.subject.set(subject.substr(0, 25));
    data.fields.to.set("JOHN DOE");
    data.fields.from.set("Bartholomew Montgomery-Sm");
    // The order is subject, To, From. "SOMEONE ELSE" does not begin with the field's "JOHN DOE",
    // so the field is shown.
    data.whole = {subject, "SOMEONE ELSE", "Bartholomew Montgomery-Smythe"};
    // The field's 25 characters would fit uncut, so the dots show that the whole text was used.
    EXPECT_EQ(at(75, 30), subject.substr(0, 22) + "...");
    EXPECT_EQ(at(75, 4), "Bartholomew Montgomery...");
    EXPECT_EQ(at(75, 17), "JOHN DOE");
}

} // namespace
} // namespace ks::test

namespace ks::test {
namespace {

// Long values of every field at every width: no text of the panel is drawn
// over another (a shadow only under its own text), none runs out of the
// panel's second column, and each cut value is its text's beginning followed by "...".
TEST_F(HeaderPanel, LongValuesEndBeforeTheLabelsAndColumnsRightOfThem) {
    const std::string from = "Bartholomew Fairweather-Lindqvist";
    const std::string subject = "Fog signal schedule for the winter season - revised";
    const std::string to = "Theodosia Brackenridge-Vance";
    const std::string conference = "Cormorant Point - Lighthouse Keepers' Logbook";
    // The fields hold the first 25 characters of the whole texts, which lets the panel take the
    // whole ones, each too long for its column.
    data.fields.from.set(from.substr(0, 25));
    data.fields.to.set(to.substr(0, 25));
    data.fields.subject.set(subject.substr(0, 25));
    config.setText(cfg::kBbsId, "CORMPT");
    data.mode = static_cast<packets::PickMode>(6); // UNREAD, the widest
    setHeaderByte(formats::header::kMarkByte, 'K');
    data.whole = {subject, to, from};
    data.conferenceName = conference;
    data.pickPosition = 1234;
    data.pickCount = 5678;
    data.notice = "Sent to the OUTBOX of the board you are reading now";
    for (int width : {600, 640, 704, 800, 1024, 1600}) {
        SCOPED_TRACE(width);
        draw(width);
        struct Box {
            int x, y, right;
            std::string text;
        };
        std::vector<Box> boxes;
        // Shadows are left out, as they overlap their own text on purpose. The boxes are copies,
        // so the drawings made further down do not disturb them.
        for (const auto& c : callsOf(canvas, K::Text))
            if (c.colour != kBlack)
                boxes.push_back({c.x, c.y, c.x + static_cast<int>(c.text.size()) * 8, c.text});
        for (const auto& a : boxes) {
            for (const auto& b : boxes) {
                if (&a == &b || a.y != b.y) continue;
                // The right edge is the first dot after the text, so two texts may touch.
                EXPECT_TRUE(a.right <= b.x || b.right <= a.x) << a.text << " over " << b.text;
            }
            // The third column's short words stay whole in a narrow window.
            if (a.x == 345) {
                EXPECT_LE(a.right, width - 64) << a.text;
            }
        }
        auto shown = [&](int x, int y) { return of(draw(width), x, y).text; };
        const std::pair<std::string, std::string> cut[] = {
            {shown(75, 4), from}, {shown(75, 17), to}, {shown(75, 30), subject}};
        for (const auto& [text, whole] : cut) {
            // Stops the test here, because the next check takes three characters off the end.
            ASSERT_TRUE(text.ends_with("...")) << text;
            EXPECT_TRUE(whole.starts_with(text.substr(0, text.size() - 3))) << text;
            EXPECT_EQ(text.size(), 25u) << text; // as far as the column lets it
        }
        // A wide window may show the name uncut. Taking off three characters leaves a beginning of
        // the name in both cases.
        const std::string conf = shown(345, 4);
        EXPECT_TRUE(conference.starts_with(conf.substr(0, conf.size() - 3))) << conf;
    }
}

} // namespace
} // namespace ks::test
