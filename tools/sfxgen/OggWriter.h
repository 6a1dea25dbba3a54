#pragma once
#include <string>
#include <vector>

#include "tools/sfxgen/Dsp.h"

namespace ch::sfx {

// Encodes one or two channels of float samples as Ogg Vorbis into bytes. The stream serial is
// fixed so the same samples always give the same file. False with the reason on error.
bool encodeOggVorbis(const std::vector<const Buffer*>& channels, float quality, std::string& out,
                     std::string& error);

}  // namespace ch::sfx
