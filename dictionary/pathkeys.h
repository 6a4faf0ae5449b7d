// The path keys that the node dictionary has help texts for, in the order the
// dictionary enters them. The key is the source text, except for the table
// tags that end in a blank, whose source texts drop it ("CFF" for "CFF ").
#pragma once

namespace nodedict {

extern const char* const kPathKeySources[];
extern const int kPathKeyCount;

}  // namespace nodedict
