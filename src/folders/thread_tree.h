#pragma once
// Conversations in a folder: which message answers which, built from what
// the messages themselves say. A message's parent is, in this order of trust:
//
//   1. its reply id (HEADERS.DAT In-Reply-To, an @REPLY kludge) matched to
//      another message's id (Message-ID, @MSGID);
//   2. its QWK reference number matched to a message number;
//   3. as a last guess, for a subject that starts "Re:", the latest earlier
//      message whose subject is the same without its "Re:".
//
// Every link stays inside one conference: a conference is read as a list of
// its own, so a parent elsewhere starts a thread of its own here. Damaged
// data cannot make a loop: a cycle of links is cut where it is entered first
// in folder order.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ks::folders {

// What one message says about its place, in folder order.
struct ThreadLinks {
    int conference = 0;
    long number = 0;       // the QWK message number
    long reference = 0;    // the number it answers; 0 for none
    std::string messageId; // empty when the packet gives none
    std::string replyId;   // the id it answers; empty for none
    // The @MSGID kludge where HEADERS.DAT gives another Message-ID: a door
    // can write both, and replies name whichever their writer saw.
    std::string kludgeId;
    std::string subject;
    bool unread = false;
};

// One line of the Thread pick list.
struct ThreadLine {
    int message = 0;            // folder position
    int depth = 0;              // indent, up to kMaxThreadIndent
    bool unreadReplies = false; // on a thread's first line: a reply not yet read
    bool operator==(const ThreadLine&) const = default;
};

// Where a reply stands among its parent's replies: "Reply 2 of 5 to #4711".
struct ReplyPlace {
    int position = 0; // 1-based among the parent's replies
    int count = 0;
    long parentNumber = 0;
};

inline constexpr int kNoMessage = -1;
inline constexpr int kMaxThreadIndent = 8;

class ThreadTree {
  public:
    ThreadTree() = default;
    explicit ThreadTree(std::span<const ThreadLinks> messages);

    std::size_t size() const { return parent_.size(); }

    // kNoMessage where there is none.
    int parent(int message) const;
    int firstReply(int message) const;
    // The message before or after this one in its thread's reading order
    // (depth first, replies in folder order); kNoMessage at either end.
    int nextInThread(int message) const;
    int previousInThread(int message) const;

    // count 0 for a message that answers none.
    ReplyPlace replyPlace(int message) const;
    // It answers a message or has replies.
    bool isInThread(int message) const;

    // Every message of one conference (kAllConferences: all), thread by
    // thread: threads with unread mail first, by their first unread message,
    // then the rest by their first message.
    static constexpr int kAllConferences = -1;
    std::vector<ThreadLine> lines(std::span<const ThreadLinks> messages,
                                  int conference = kAllConferences) const;

  private:
    void linkParents(std::span<const ThreadLinks> messages);
    void cutLoops();
    void orderThreads();

    std::vector<int> parent_;
    // Each message's replies in folder order: replyList_[replyStart_[m] ..
    // replyStart_[m + 1]), one array for all, as a folder may hold 100,000.
    std::vector<int> replyStart_;
    std::vector<int> replyList_;
    std::vector<int> root_;     // the first message of each message's thread
    std::vector<int> position_; // place in the reading order
    std::vector<int> depth_;
    std::vector<int> replyIndex_; // place among its parent's replies
    std::vector<int> reading_;    // every message, thread after thread, depth first
    std::vector<long> numbers_;
};

// A subject without its leading "Re:" marks ("Re: Re: x", "RE:x", "Re[2]: x"),
// for matching a reply to what it answers.
std::string baseSubject(std::string_view subject);

} // namespace ks::folders
