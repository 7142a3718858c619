# Reads a text exported by the list with Python's csv module (excel-tab dialect) and prints its
# rows as one JSON array of arrays of strings.
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="utf-8") as f:
    print(json.dumps(list(csv.reader(f, dialect="excel-tab"))))
