// Stand-in for libFuzzer where the compiler has none: replays every file of the corpus folders,
// then feeds mutations of them (fixed seed, so a failure repeats) until the time is spent.
// A crash or an escaped exception ends the process and fails the test.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* donnees, size_t taille);

namespace {

using Entree = std::vector<uint8_t>;

// Reads each regular file under the folders, at any depth, whole and in binary, so that no byte is
// translated on the way.
std::vector<Entree> LireCorpus(const std::vector<std::string>& dossiers) {
  std::vector<Entree> corpus;
  for (const auto& dossier : dossiers) {
    // With an error code passed, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    std::error_code ec;
    for (const auto& f : std::filesystem::recursive_directory_iterator(dossier, ec)) {
      if (!f.is_regular_file()) continue;
      std::ifstream in(f.path(), std::ios::binary);
      corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return corpus;
}

// Copies one corpus input, or starts from nothing when the corpus is empty, then applies 1 to 8
// edits to the copy. Every choice is drawn from alea, so adding or removing a draw changes all the
// inputs that follow for the same seed.
Entree Muter(const std::vector<Entree>& corpus, std::mt19937& alea) {
  Entree e = corpus.empty() ? Entree{} : corpus[alea() % corpus.size()];
  const int nombre = 1 + static_cast<int>(alea() % 8);
  for (int i = 0; i < nombre; ++i) {
    switch (alea() % 7) {
      case 0:  // flip a bit
        if (!e.empty()) e[alea() % e.size()] ^= static_cast<uint8_t>(1u << (alea() % 8));
        break;
      case 1:  // replace a byte with an interesting value
        if (!e.empty()) {
          static const uint8_t valeurs[] = {0, 1, 0x7f, 0x80, 0xff, '<', '>', '&', '"', '%', '\n', ';', '\\'};
          e[alea() % e.size()] = valeurs[alea() % sizeof valeurs];
        }
        break;
      case 2:  // insert random bytes
        // The position may equal the size, which appends. What goes in is one random byte repeated
        // 1 to 4 times.
        e.insert(e.begin() + static_cast<long>(e.empty() ? 0 : alea() % (e.size() + 1)), 1 + alea() % 4,
                 static_cast<uint8_t>(alea()));
        break;
      case 3:  // delete a run
        if (!e.empty()) {
          // debut is at most size - 1, so the modulo below is never by zero. With 10 bytes and
          // debut 8, the run is 1 or 2 bytes long and stays inside the input.
          const size_t debut = alea() % e.size();
          const size_t longueur = 1 + alea() % std::min<size_t>(16, e.size() - debut);
          e.erase(e.begin() + static_cast<long>(debut), e.begin() + static_cast<long>(debut + longueur));
        }
        break;
      case 4:  // truncate
        // The new size lies between 0 and size - 1, so this edit always shortens and may empty the
        // input.
        if (!e.empty()) e.resize(alea() % e.size());
        break;
      case 5:  // splice in a piece of another input
        if (!corpus.empty()) {
          // autre refers to the corpus and not to e, so inserting from it into e is valid even
          // when both began as the same input.
          const Entree& autre = corpus[alea() % corpus.size()];
          if (!autre.empty()) {
            const size_t debut = alea() % autre.size();
            const size_t longueur = 1 + alea() % (autre.size() - debut);
            e.insert(e.begin() + static_cast<long>(e.empty() ? 0 : alea() % (e.size() + 1)),
                     autre.begin() + static_cast<long>(debut),
                     autre.begin() + static_cast<long>(debut + longueur));
          }
        }
        break;
      default:  // duplicate a run (deep nesting, long repeats)
        // The size is tested before growing: at most 32 copies of 64 bytes are added, so one edit
        // takes 65535 bytes to 67583 at most.
        if (!e.empty() && e.size() < 65536) {
          const size_t debut = alea() % e.size();
          const size_t longueur = 1 + alea() % std::min<size_t>(64, e.size() - debut);
          // The run is copied out first because insert may move e's storage and would invalidate
          // iterators into it.
          const Entree morceau(e.begin() + static_cast<long>(debut), e.begin() + static_cast<long>(debut + longueur));
          for (int k = 0, n = 1 + static_cast<int>(alea() % 32); k < n; ++k)
            e.insert(e.begin() + static_cast<long>(debut), morceau.begin(), morceau.end());
        }
        break;
    }
  }
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  double secondes = 3;
  std::vector<std::string> dossiers;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // "--seconds" as the last argument has no value and is taken as a folder name. A value atof
    // cannot read gives 0, which leaves only the corpus replay.
    if (a == "--seconds" && i + 1 < argc)
      secondes = std::atof(argv[++i]);
    else
      dossiers.push_back(a);
  }
  const auto corpus = LireCorpus(dossiers);
  for (const auto& e : corpus) LLVMFuzzerTestOneInput(e.data(), e.size());
  std::mt19937 alea(20261217);
  // The clock starts after the corpus replay, so the whole corpus runs however short the time
  // given.
  const auto fin = std::chrono::steady_clock::now() + std::chrono::duration<double>(secondes);
  long executions = 0;
  // The time is looked at only between two inputs; a slow one runs to its end.
  while (std::chrono::steady_clock::now() < fin) {
    const Entree e = Muter(corpus, alea);
    LLVMFuzzerTestOneInput(e.data(), e.size());
    ++executions;
  }
  std::printf("%zu corpus inputs, %ld mutated inputs: no crash\n", corpus.size(), executions);
  return 0;
}
