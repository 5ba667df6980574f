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
With --listen it serves every test program of a test run from one start:
it binds a Unix socket at PATH and leaves a server in the background that
answers each connection as --serve answers its standard input, in a
process of its own. The server ends once PATH is removed or bound again,
or when nothing has connected for a minute.
    validate_json.py --listen PATH
"""
import json
import os
import select
import signal
import socket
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


def serve(requests, answers):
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


# How long the shared server waits for a connection before it ends, and
# how often it looks at its path meanwhile, in seconds.
IDLE_LIMIT = 60
LOOK_EVERY = 0.25


def listen(path):
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        os.unlink(path)
    except FileNotFoundError:
        pass
    try:
        listener.bind(path)
    except OSError as error:
        # A path too long for a socket, say: each test program then starts
        # a validator of its own.
        print(f"no shared validator at {path}: {error}")
        return 0
    listener.listen(16)
    bound = os.stat(path)

    def still_bound():
        """Whether path is still this server's socket."""
        try:
            now = os.stat(path)
        except OSError:
            return False
        return (now.st_dev, now.st_ino) == (bound.st_dev, bound.st_ino)

    # The caller goes on once the socket takes connections; the server
    # holds none of its output open.
    if os.fork() > 0:
        return 0
    os.setsid()
    nowhere = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(nowhere, fd)
    os.close(nowhere)
    signal.signal(signal.SIGCHLD, signal.SIG_IGN)  # no answerer is waited for
    idle = 0
    while idle < IDLE_LIMIT:
        if select.select([listener], [], [], LOOK_EVERY)[0]:
            connection, _ = listener.accept()
            idle = 0
            if os.fork() == 0:
                listener.close()
                signal.signal(signal.SIGCHLD, signal.SIG_DFL)
                try:
                    serve(connection.makefile("rb"), connection.makefile("wb"))
                finally:
                    os._exit(0)
            connection.close()
            continue
        idle += LOOK_EVERY
        if not still_bound():
            return 0
    # Nothing connected for the idle limit: the path goes with the server.
    try:
        if still_bound():
            os.unlink(path)
    except OSError:
        pass
    return 0


def main():
    if sys.argv[1:] == ["--serve"]:
        return serve(sys.stdin.buffer, sys.stdout.buffer)
    if len(sys.argv) == 3 and sys.argv[1] == "--listen":
        return listen(sys.argv[2])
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
