#pragma once
// The named character references of HTML 4.01 (252 names) and the engine's shared table.

#include <string>
#include <string_view>

#include "core/EntiteSgml.h"

class TEntitesHtml : public TEntitesSgml {
 public:
  TEntitesHtml();
};

// The shared table, built on first use (main thread) and freed with the early singletons.
const TEntitesHtml& GetEntitesHtmlParDefaut();

// Markup text with its references decoded, never failing: a lone "&", an unterminated or unknown
// reference, or a code point Unicode does not have stays as literal text.
std::string DecoderEntitesTolerant(std::string_view ATexte, const TEntitesSgml& ATable);
