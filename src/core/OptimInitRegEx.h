#pragma once
// HTML tag stripping through one shared, compiled regular expression.

#include <string>
#include <string_view>

struct pcre2_real_code_8;

class TOptimInitRegEx {
 public:
  // The compiled "<\/?\w[^>]*>" (an opening or closing tag), built at the first call.
  static pcre2_real_code_8* RegEx();
};

// Every tag becomes one blank; with ACompacter, two blanks become one (one pass) and the result
// is trimmed of characters up to 32.
std::string SupprimerBalisesHtml(std::string_view ATexte, bool ACompacter);
