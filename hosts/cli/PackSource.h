#pragma once

#include "stickers/PackFile.h"

#include <string>

namespace dotloom::cli {

// A sticker pack to check: a ZIP file, or a folder (its files below it, symbolic
// links left out), within the ZIP reader's limits. Failures are FileErrors.
stickers::PackFiles readPackSource(const std::string& path);

// The pack as a ZIP file, written atomically.
void writePackZip(const std::string& path, const stickers::PackFiles& files);

} // namespace dotloom::cli
