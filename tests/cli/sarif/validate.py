#!/usr/bin/env python3
"""Checks that SARIF logs are valid against the schema of the parts the command writes.

Usage: validate.py SCHEMA LOG...  (exit status 1 and each error printed when a log is not valid)
"""
import json
import sys

import jsonschema

schema = json.load(open(sys.argv[1], encoding="utf-8"))
validator = jsonschema.Draft7Validator(schema, format_checker=jsonschema.draft7_format_checker)
failed = False
for name in sys.argv[2:]:
    for error in validator.iter_errors(json.load(open(name, encoding="utf-8"))):
        print(f"{name}: {'/'.join(str(p) for p in error.absolute_path)}: {error.message}")
        failed = True
sys.exit(1 if failed else 0)
