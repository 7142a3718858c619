#pragma once
// Internal options shared by the maker's products (off by default): test endpoints of the error
// reports and of the assistance contact API, and the debug flag the reports carry.
#include <string>

struct TypeOptionsCommunProduits {
  struct {
    bool urlactive = false;
    std::string url;
  } RapportErreurTest;
  struct {
    bool urltestactive = false;
    std::string urltest;
    std::string emaildestinataire;  // the support address of every request while debug is on
  } CourrierAssistance;
  bool debug = false;
};
TypeOptionsCommunProduits& OptionsCommunProduits();
