# Reads lines (column, level, value or null) and queries (column, level; < 1 and < 0 meaning all)
# from a JSON file and prints, per query, the count, minimum, maximum, sum and mean that Python's
# statistics module gives over the non-empty values, as one JSON array.
import json
import math
import statistics
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    donnees = json.load(f)
resultats = []
for colonne, niveau in donnees["requetes"]:
    v = [x for (c, l, x) in donnees["lignes"]
         if x is not None and (colonne < 1 or c == colonne) and (niveau < 0 or l == niveau)]
    if not v:
        resultats.append({"n": 0})
        continue
    resultats.append({"n": len(v), "min": min(v), "max": max(v), "somme": math.fsum(v),
                      "moyenne": statistics.fmean(v), "moyenne_exacte": float(statistics.mean(v))})
print(json.dumps(resultats))
