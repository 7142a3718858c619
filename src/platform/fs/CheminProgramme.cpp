/*
 * Resolves the process's own /proc link, building the string from the returned length because
 * readlink adds no terminator.
 */
#include "platform/fs/CheminProgramme.h"

#include <unistd.h>

#include <vector>

std::string CheminProgramme() {
  std::vector<char> tampon(4096);
  ssize_t n = readlink("/proc/self/exe", tampon.data(), tampon.size() - 1);
  if (n <= 0) return {};
  return std::string(tampon.data(), static_cast<size_t>(n));
}
