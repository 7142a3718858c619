# Reads the selected cells of a statistics window test (column, level, value or null) and prints
# what the window must show, computed here independently: per column (-1: all) and level (-1: all)
# the count, minimum, maximum, sum and mean of the non-empty values (Python's statistics module);
# the sum of all non-empty values (the pie's total); and the point cloud of the first cell's
# column (its non-empty values sorted, dealt in turn to isqrt(n) series).
import json
import math
import statistics
import sys

with open(sys.argv[1], encoding="utf-8") as f:
    cellules = json.load(f)["cellules"]
stats = {}
for colonne in (1, 2, 3, -1):
    for niveau in (-1, 0, 1, 2):
        v = [x for (c, l, x) in cellules
             if x is not None and (colonne < 0 or c == colonne) and (niveau < 0 or l == niveau)]
        cle = "%d/%d" % (colonne, niveau)
        if not v:
            stats[cle] = {"n": 0}
            continue
        stats[cle] = {"n": len(v), "min": min(v), "max": max(v), "somme": math.fsum(v),
                      "moyenne": statistics.fmean(v)}
premiere = cellules[0][0]
colonne = [x for (c, l, x) in cellules if c == premiere]
n = len(colonne)
s = max(1, math.isqrt(n))
tries = sorted(x for x in colonne if x is not None)
series = [tries[k::s] for k in range(s)]
total = math.fsum(x for (c, l, x) in cellules if x is not None)
print(json.dumps({"stats": stats, "total": total, "series": series}))
