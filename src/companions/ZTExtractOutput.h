#pragma once

#include "companions/ZTMetadata.h"

#include <string>

// The extractor's two answers: JSON for scripts, and an HTML page (its head
// carrying the properties as meta elements) for indexers that run external
// filters. Text that is not valid UTF-8 is replaced character by character,
// so either is always well formed.
namespace companions {

std::string metadataJSON(const Metadata &metadata);
std::string metadataHTML(const Metadata &metadata);

} // namespace companions
