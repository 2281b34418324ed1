#pragma once
// The demo home's dictionary: a plain word list of common English words and
// the words of the demo packet's messages, one per line, for the spell
// checker's word-list import to turn into KS.SPL.

#include <string>

namespace ks::builder {

std::string demoWordList();

} // namespace ks::builder
