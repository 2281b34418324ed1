#pragma once
// Ready-made packets: the demo packet of BBS DEMO, whose messages show every
// kind of body the reader displays, and generated packets of any size for
// benchmarks.

#include <string>

#include "packet_builder/qwk_builder.h"

namespace ks::builder {

// BBS "Kestrel's Nest BBS" (ID DEMO) for the user JOHN DOE: six conferences
// (one numbered 1001), personal and private mail, messages to ALL, quotes,
// tear lines and taglines, ANSI art, "@X" colours, a "!|" picture, Re: chains
// and the WELCOME, NEWS, GOODBYE, NEWFILES.DAT and bulletin files.
QwkBuilder demoPacket();

// BBS DOOR for JOHN DOE as real mail doors write it: conferences listed 0,
// 1000, 2, 1, active flags 0xFF, and two messages: number 4711 in conference
// 1 to JOHN DOE (its reference 4000 is its own parent), then number 12 in
// conference 1000.
QwkBuilder doorPacket();

// BBS BENCH: 50 conferences and `messages` messages of 2 to 20 blocks with
// names, subjects, Re: chains, quotes and taglines; the same seed gives the
// same bytes.
QwkBuilder generatedPacket(int messages, unsigned seed);

// The archive of generatedPacket(messages, seed), byte for byte, written to
// path with the messages made one at a time: it holds MESSAGES.DAT once, not
// every message as well, so a packet of a gigabyte can be made. False when
// it cannot be written.
[[nodiscard]] bool writeGeneratedPacket(int messages, unsigned seed, const std::string& path);

} // namespace ks::builder
