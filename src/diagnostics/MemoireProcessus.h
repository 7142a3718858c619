#pragma once
// What the control spy tells of the process itself in its bottom line: the private memory, the
// open descriptors against their limit. Linux has no USER or GDI objects: their count and quota
// are 0.

#include <cstdint>
#include <filesystem>
#include <string>

struct TypeMemoireProcessus {
  uint64_t OctetsPrives = 0;  // private pages (clean and dirty), in bytes
  int Descripteurs = 0;       // open file descriptors
  int QuotaDescripteurs = 0;  // their soft limit (0 when unlimited or unknown)
};

// The private memory of the process whose /proc folder is AProc ("/proc/self" for this one): the
// Private_Clean and Private_Dirty lines of smaps_rollup, else RssAnon of status. Each file is read
// to 64 KiB at most. Throws std::system_error when neither can be read.
[[nodiscard]] uint64_t MemoirePriveeProcessus(const std::filesystem::path& AProc = "/proc/self");
// The memory and the descriptors of this process.
[[nodiscard]] TypeMemoireProcessus LireMemoireProcessus();
// The spy's line: " RAM: %.fMo - Handles: %d/%d - Handles GDI: %d/%d " (descriptors for handles,
// 0/0 for GDI).
[[nodiscard]] std::string LigneMemoireProcessus(const TypeMemoireProcessus& AMemoire);
