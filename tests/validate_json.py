#!/usr/bin/python3
"""Checks JSON documents against a JSON Schema (draft 2020-12) as a script
author's tools read them: each file must be UTF-8, one JSON document and
valid under the schema. Prints each fault and ends with status 1 when any.
    validate_json.py SCHEMA FILE...
With --serve it answers requests on standard input instead, one after
another, until its end: a start of Python with jsonschema costs as much as
checking a hundred documents, and a test program checks many. A request
is a line with the schema's path, a line with the number of documents and
then each document, as a line with its length in bytes and its bytes; the
answer is a line with the length in bytes of the faults, then the faults,
printed as above with the documents named document-N.json, N from 0.
    validate_json.py --serve
"""
import json
import sys

import jsonschema


def validator_of(path):
    with open(path, encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    return jsonschema.Draft202012Validator(schema)


def faults_of(validator, name, data):
    """The faults of one document, a line each."""
    try:
        document = json.loads(data.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as error:
        return [f"{name}: not a JSON document: {error}"]
    faults = []
    for error in validator.iter_errors(document):
        where = "/".join(str(p) for p in error.absolute_path)
        faults.append(f"{name}: at /{where}: {error.message}")
    return faults


def serve():
    requests = sys.stdin.buffer
    answers = sys.stdout.buffer
    validators = {}
    while True:
        path = requests.readline()
        if not path:
            return 0
        path = path.decode("utf-8").rstrip("\n")
        if path not in validators:
            validators[path] = validator_of(path)
        documents = []
        for n in range(int(requests.readline())):
            data = requests.read(int(requests.readline()))
            documents.append((f"document-{n}.json", data))
        faults = []
        for name, data in documents:
            faults += faults_of(validators[path], name, data)
        text = "".join(f"{fault}\n" for fault in faults).encode("utf-8")
        answers.write(b"%d\n" % len(text) + text)
        answers.flush()


def main():
    if sys.argv[1:] == ["--serve"]:
        return serve()
    validator = validator_of(sys.argv[1])
    faults = 0
    for name in sys.argv[2:]:
        with open(name, "rb") as f:
            found = faults_of(validator, name, f.read())
        for fault in found:
            print(fault)
        faults += len(found)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
