#pragma once
// A URL split into the parts an HTTP request needs (secure or not, server, port, path with query)
// and joined back; an unknown scheme word ("ftp:", "soap:") is read as HTTP and given back when
// joining. Also the "Authorization: Basic" header line built from the user and password a URL
// carries.

#include <cstdint>
#include <string>

struct TypeUrlDecomposee {
  bool Https = false;
  std::string Protocole;
  std::string NomServeur;
  uint16_t PortTcp = 0;
  std::string Identifiant;
  std::string MotDePasse;
  std::string ParamUrl;
  std::string ExtraInfo;

  TypeUrlDecomposee() = default;
  // Raises EExceptionWinhttp ("WinHttpCrackUrl") when the URL does not split.
  static TypeUrlDecomposee Create(const std::string& AUrlComplete);

  // False when the text does not split (no scheme it knows, bad port, no host); the fields other
  // than Protocole then keep their values.
  bool TrySetUrlComplete(const std::string& AUrl);
  void SetUrlComplete(const std::string& AUrl);
  bool TryGetUrlComplete(std::string& AUrl) const;
  // Raises EExceptionWinhttp ("WinHttpCreateUrl").
  std::string GetUrlComplete() const;

  // "Authorization: Basic " + Base64 of the UTF-8 of Identifiant ":" MotDePasse; empty without
  // Identifiant. Callers append CR LF.
  std::string AuthentificationBasique() const;

 private:
  // 0, or the code of the refusal.
  uint32_t Decomposer(const std::string& AUrl);
};
