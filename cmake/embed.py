#!/usr/bin/env python3
"""Turns a file into a C++ unit that files it as a resource (name, type) at start-up."""
import sys

def main():
    source, output, name, kind = sys.argv[1:5]
    data = open(source, 'rb').read()
    ident = 'R_' + ''.join(c if c.isalnum() else '_' for c in f'{kind}_{name}')
    lines = ['#include "platform/rtl/Ressources.h"', '#include <cstdint>', 'namespace {',
             f'alignas(8) const uint8_t {ident}[] = {{']
    for i in range(0, len(data), 20):
        lines.append(','.join(str(b) for b in data[i:i + 20]) + ',')
    if not data:
        lines.append('0')
    lines += ['};', 'struct TEnregistrement {',
              f'  TEnregistrement() {{ RecenserRessource("{name}", "{kind}", '
              f'std::span<const uint8_t>({ident}, {len(data)})); }}',
              '} GEnregistrement;', '}  // namespace', '']
    open(output, 'w').write('\n'.join(lines))

main()
