#pragma once
// JSON members addressed by a dotted path ("a.b.c"), with line breaks normalised: the request body
// of the assistance contact API and the reading of its answers. Objects keep their members in the
// order they were added; a replaced member moves to the end.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

using TJSONValeur = nlohmann::ordered_json;

class TJSONUtilitaire {
 public:
  // What an answer may hold: a larger text, or one nested deeper, is not read.
  static constexpr size_t TailleMaxTexte = 4 * 1024 * 1024;
  static constexpr int ProfondeurMax = 64;

  // The object the text holds; nothing when it does not parse, is not an object or passes the limits.
  [[nodiscard]] static std::optional<TJSONValeur> Parse(std::string_view AChaine);
  [[nodiscard]] static std::string ToStr(const TJSONValeur* AJSON);
  // The object that received the member; nullptr when nothing was added (no root, empty path).
  static TJSONValeur* AddPair(TJSONValeur* AJSON, std::string_view AStr, TJSONValeur AVal);
  [[nodiscard]] static TJSONValeur CreerObjet(int32_t AGenre, const std::string& ALibelle, int32_t APosition);
  static TJSONValeur* AjouterTableau(TJSONValeur* AJSON, std::string_view ANom, std::optional<TJSONValeur> ATableau);
  static TJSONValeur* SetString(TJSONValeur* AJSON, std::string_view AStr, std::string_view AVal);
  static TJSONValeur* SetCardinal(TJSONValeur* AJSON, std::string_view AStr, uint32_t AVal);
  static bool GetStringNative(const TJSONValeur* AJSON, std::string_view AStr, std::string& AVal);
  // ATailleMax: 0 the whole text; -1 10,000 characters; else that many (UTF-16 units, line breaks as
  // LF while cutting); line breaks come back as CR LF.
  static bool GetString(const TJSONValeur* AJSON, std::string_view AStr, std::string& AVal, int32_t ATailleMax);
  static bool GetInteger(const TJSONValeur* AJSON, std::string_view AStr, int32_t& AVal);

  // Every CR LF, lone CR and lone LF as ASeparateur.
  [[nodiscard]] static std::string NormaliserSautsDeLigne(std::string_view ATexte, std::string_view ASeparateur);
};
