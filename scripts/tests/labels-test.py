"""Every test of a build carries a label (core, window, smoke, packaging ...),
so that `ctest -L LABEL` picks each kind of test and none is left out.
    labels-test.py CTEST BUILD_DIR
"""
import json
import subprocess
import sys

ctest, build = sys.argv[1:3]
listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                         check=True, capture_output=True, text=True).stdout
tests = json.loads(listing)["tests"]
unlabelled = [test["name"] for test in tests
              if not any(p["name"] == "LABELS" and p["value"] for p in test.get("properties", []))]
if unlabelled:
    print(f"{len(unlabelled)} of {len(tests)} tests have no label:", *unlabelled, sep="\n  ")
    sys.exit(1)
print(f"each of the {len(tests)} tests has a label")
