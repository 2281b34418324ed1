/*
 * Builds reply trees over a folder's messages and answers navigation queries by folder position.
 * The constructor runs three steps in a fixed order: linkParents picks a parent for each message,
 * cutLoops breaks cycles among those links, and orderThreads flattens the trees into one
 * depth-first reading order. The queries then only read the resulting arrays. Because a thread
 * fills one unbroken stretch of reading_, stepping to a neighbour is an index change plus a
 * comparison of roots.
 */
#include "folders/thread_tree.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/text.h"

namespace ks::folders {
namespace {

// "Re:", "RE:" or "Re[2]:" at the start of `text`: its length, else 0.
std::size_t replyMarkLength(std::string_view text) {
    // In "Re[2]: x" `close` is 4, `at` becomes 5, where the colon stands, and the result is 6.
    // "Regards" fails the colon test and gives 0.
    if (!core::startsWithIgnoreCase(text, "re")) return 0;
    std::size_t at = 2;
    if (at < text.size() && text[at] == '[') {
        const auto close = text.find(']', at);
        if (close == std::string_view::npos) return 0;
        for (std::size_t k = at + 1; k < close; ++k)
            if (!std::isdigit(static_cast<unsigned char>(text[k]))) return 0;
        at = close + 1;
    }
    return at < text.size() && text[at] == ':' ? at + 1 : 0;
}

std::string_view trimLeft(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

bool isReplySubject(std::string_view subject) {
    return replyMarkLength(trimLeft(subject)) > 0;
}

} // namespace

// Each mark takes at least three characters, so the loop ends. Upper-casing makes the match ignore
// case: "Re: RE:Lunch" and "lunch" both give "LUNCH".
std::string baseSubject(std::string_view subject) {
    auto text = trimLeft(subject);
    while (const auto mark = replyMarkLength(text))
        text = trimLeft(text.substr(mark));
    return core::toUpper(core::rightTrim(text));
}

ThreadTree::ThreadTree(std::span<const ThreadLinks> messages)
    : parent_(messages.size(), kNoMessage), root_(messages.size()), position_(messages.size()),
      depth_(messages.size()), replyIndex_(messages.size()) {
    numbers_.reserve(messages.size());
    for (const auto& m : messages)
        numbers_.push_back(m.number);
    linkParents(messages);
    // Must come before orderThreads, which starts from messages without a parent and would never
    // reach the members of a cycle.
    cutLoops();
    orderThreads();
}

void ThreadTree::linkParents(std::span<const ThreadLinks> messages) {
    // Keyed by conference and text in one string: the maps hold a folder's
    // every message, so hashing beats a tree of pairs.
    const auto key = [](int conference, std::string_view text) {
        std::string k = std::to_string(conference);
        // The newline keeps number and text apart: without it, conference 1 with "23" and
        // conference 12 with "3" would share the key "123".
        k += '\n';
        k += text;
        return k;
    };
    const int n = static_cast<int>(messages.size());
    std::unordered_map<std::string, int> byId, bySubject;
    byId.reserve(static_cast<std::size_t>(n));
    bySubject.reserve(static_cast<std::size_t>(n));
    // (conference, number, position), sorted: the messages of one number
    // side by side in folder order.
    std::vector<std::tuple<int, long, int>> byNumber;
    byNumber.reserve(static_cast<std::size_t>(n));
    // Ids and numbers are gathered before a parent is sought, because a reply may lie before its
    // parent in the folder. When an id occurs twice, try_emplace keeps the first message.
    for (int i = 0; i < n; ++i) {
        const auto& m = messages[i];
        if (!m.messageId.empty()) byId.try_emplace(key(m.conference, m.messageId), i);
        if (!m.kludgeId.empty()) byId.try_emplace(key(m.conference, m.kludgeId), i);
        byNumber.emplace_back(m.conference, m.number, i);
    }
    std::sort(byNumber.begin(), byNumber.end());
    // The message of that number nearest before `i`, else the first after it.
    const auto numbered = [&](int i, const ThreadLinks& m) {
        int best = kNoMessage;
        // Position -1 sorts before every real one, so the search lands on the first message of
        // that number. With the number at positions 2, 5 and 9, message 6 gets 5 and message 1
        // gets 2; message 5 passes over itself and gets 2.
        for (auto at = std::lower_bound(byNumber.begin(), byNumber.end(),
                                        std::make_tuple(m.conference, m.reference, -1));
             at != byNumber.end() && std::get<0>(*at) == m.conference &&
             std::get<1>(*at) == m.reference;
             ++at) {
            const int k = std::get<2>(*at);
            if (k == i) continue;
            if (k < i || best == kNoMessage) best = k;
            if (k > i) break;
        }
        return best;
    };
    for (int i = 0; i < n; ++i) {
        const auto& m = messages[i];
        int p = kNoMessage;
        if (!m.replyId.empty()) {
            const auto found = byId.find(key(m.conference, m.replyId));
            // A message that names its own id as the one it answers goes on to the weaker matches
            // below.
            if (found != byId.end() && found->second != i) p = found->second;
        }
        if (p == kNoMessage && m.reference > 0) p = numbered(i, m);
        const std::string subject = key(m.conference, baseSubject(m.subject));
        if (p == kNoMessage && isReplySubject(m.subject)) {
            const auto found = bySubject.find(subject);
            if (found != bySubject.end()) p = found->second;
        }
        // Entered only after the lookup, so a message cannot match its own subject and a subject
        // guess points backwards in the folder.
        bySubject.try_emplace(subject, i);
        parent_[i] = p;
    }
}

// Each message has at most one parent, so following parents from any message
// ends at a root or runs into a cycle; each cycle found loses the link of its
// member that comes first in the folder.
void ThreadTree::cutLoops() {
    // kOnPath marks the walk in progress, kDone the finished ones. Running into kDone ends a walk
    // without a cut, and no message is walked twice, so the time stays linear.
    enum : char { kNew, kOnPath, kDone };
    std::vector<char> state(parent_.size(), kNew);
    std::vector<int> path;
    for (std::size_t start = 0; start < parent_.size(); ++start) {
        path.clear();
        int at = static_cast<int>(start);
        while (at != kNoMessage && state[at] == kNew) {
            state[at] = kOnPath;
            path.push_back(at);
            at = parent_[at];
        }
        if (at != kNoMessage && state[at] == kOnPath) {
            // The path can have a tail that leads into the cycle but is not part of it. With
            // parents 0 to 2, 2 to 3 and 3 to 2, the path is 0, 2, 3 and `entry` points at 2, so
            // message 2 loses its link and 0 stays its reply.
            const auto entry = std::find(path.begin(), path.end(), at);
            parent_[*std::min_element(entry, path.end())] = kNoMessage;
        }
        for (const int k : path)
            state[k] = kDone;
    }
}

// Groups replies by a counting sort, then walks depth first from each root. With parents none, 0,
// 0, 1 the starts become 0, 2, 3, 3, 3, replyList_ is 1, 2, 3 and reading_ is 0, 1, 3, 2.
void ThreadTree::orderThreads() {
    const std::size_t n = parent_.size();
    replyStart_.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        if (parent_[i] != kNoMessage) ++replyStart_[static_cast<std::size_t>(parent_[i]) + 1];
    for (std::size_t i = 0; i < n; ++i)
        replyStart_[i + 1] += replyStart_[i];
    replyList_.resize(static_cast<std::size_t>(replyStart_[n]));
    // The next free slot of each parent; replyStart_ itself must stay unchanged, as the queries
    // need it.
    std::vector<int> filled(replyStart_.begin(), replyStart_.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (parent_[i] == kNoMessage) continue;
        const auto p = static_cast<std::size_t>(parent_[i]);
        replyIndex_[i] = filled[p] - replyStart_[p];
        replyList_[static_cast<std::size_t>(filled[p]++)] = static_cast<int>(i);
    }
    reading_.reserve(parent_.size());
    std::vector<int> stack;
    for (std::size_t r = 0; r < parent_.size(); ++r) {
        if (parent_[r] != kNoMessage) continue;
        stack.assign(1, static_cast<int>(r));
        depth_[r] = 0;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            root_[at] = static_cast<int>(r);
            position_[at] = static_cast<int>(reading_.size());
            reading_.push_back(at);
            // Pushed last to first, so the first reply is popped first and its whole branch is
            // read before the next reply.
            for (int k = replyStart_[at + 1] - 1; k >= replyStart_[at]; --k) {
                const int reply = replyList_[static_cast<std::size_t>(k)];
                depth_[reply] = depth_[at] + 1;
                stack.push_back(reply);
            }
        }
    }
}

int ThreadTree::parent(int message) const {
    return message >= 0 && message < static_cast<int>(size()) ? parent_[message] : kNoMessage;
}

int ThreadTree::firstReply(int message) const {
    if (message < 0 || message >= static_cast<int>(size()) ||
        replyStart_[message] == replyStart_[message + 1])
        return kNoMessage;
    return replyList_[static_cast<std::size_t>(replyStart_[message])];
}

int ThreadTree::nextInThread(int message) const {
    if (message < 0 || message >= static_cast<int>(size())) return kNoMessage;
    const auto next = static_cast<std::size_t>(position_[message]) + 1;
    if (next >= reading_.size() || root_[reading_[next]] != root_[message]) return kNoMessage;
    return reading_[next];
}

int ThreadTree::previousInThread(int message) const {
    if (message < 0 || message >= static_cast<int>(size()) || position_[message] == 0)
        return kNoMessage;
    const int before = reading_[position_[message] - 1];
    return root_[before] == root_[message] ? before : kNoMessage;
}

ReplyPlace ThreadTree::replyPlace(int message) const {
    // parent() also turns away a position out of range, so the indexing below is valid.
    const int p = parent(message);
    if (p == kNoMessage) return {};
    return {replyIndex_[message] + 1, replyStart_[p + 1] - replyStart_[p], numbers_[p]};
}

bool ThreadTree::isInThread(int message) const {
    return parent(message) != kNoMessage || firstReply(message) != kNoMessage;
}

// `messages` must be the list the tree was built from, in the same order, since it is indexed with
// the tree's positions.
std::vector<ThreadLine> ThreadTree::lines(std::span<const ThreadLinks> messages,
                                          int conference) const {
    struct Thread {
        std::size_t from = 0, to = 0; // its span of the reading order
        int firstUnread = kNoMessage;
        bool unreadReplies = false;
    };
    std::vector<Thread> threads;
    for (std::size_t at = 0; at < reading_.size();) {
        Thread t{at, at};
        const int root = reading_[at];
        while (t.to < reading_.size() && root_[reading_[t.to]] == root) {
            const int m = reading_[t.to];
            if (messages[m].unread) {
                // Takes the lowest folder position, which need not come first in reading order: an
                // earlier message can sit in a later branch.
                if (t.firstUnread == kNoMessage || m < t.firstUnread) t.firstUnread = m;
                if (m != root) t.unreadReplies = true;
            }
            ++t.to;
        }
        at = t.to;
        if (conference == kAllConferences || messages[root].conference == conference)
            threads.push_back(t);
    }
    // Threads without unread mail compare equal, so the stable sort keeps them in the order of
    // their roots. First unread positions 7, none and 3 come out as 3, 7, none.
    std::stable_sort(threads.begin(), threads.end(), [](const Thread& a, const Thread& b) {
        const bool aUnread = a.firstUnread != kNoMessage, bUnread = b.firstUnread != kNoMessage;
        if (aUnread != bUnread) return aUnread;
        return aUnread && a.firstUnread < b.firstUnread;
    });
    std::vector<ThreadLine> out;
    for (const auto& t : threads)
        for (std::size_t k = t.from; k < t.to; ++k) {
            const int m = reading_[k];
            out.push_back(
                {m, std::min(depth_[m], kMaxThreadIndent), k == t.from && t.unreadReplies});
        }
    return out;
}

} // namespace ks::folders
