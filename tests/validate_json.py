#!/usr/bin/python3
"""Checks JSON documents against a JSON Schema (draft 2020-12) as a script
author's tools read them: each file must be UTF-8, one JSON document and
valid under the schema. Prints each fault and ends with status 1 when any.
    validate_json.py SCHEMA FILE...
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    jsonschema.Draft202012Validator.check_schema(schema)
    faults = 0
    for name in sys.argv[2:]:
        try:
            with open(name, "rb") as f:
                document = json.loads(f.read().decode("utf-8"))
        except (UnicodeDecodeError, ValueError) as error:
            print(f"{name}: not a JSON document: {error}")
            faults += 1
            continue
        for error in validator.iter_errors(document):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{name}: at /{where}: {error.message}")
            faults += 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
