#pragma once
// Small helpers shared by the launcher's window, its frames and its state manager.

#include <exception>
#include <string>

// The text with the first occurrence of AMotif replaced by AValeur.
std::string RemplacerPremier(std::string ATexte, const std::string& AMotif, const std::string& AValeur);

// Shows an error of the hosting service as the user reads it: the program's markup around the
// service's words, which it escaped, shown as markup.
void MontrerErreurService(const std::exception& E);
