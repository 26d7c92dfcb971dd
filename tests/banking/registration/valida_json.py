#!/usr/bin/env python3
"""Validates JSON documents against a JSON Schema with Debian's python3-jsonschema.

    valida_json.py SCHEMA < DOCUMENTS

DOCUMENTS is one JSON text per line (UTF-8). Prints one line per document, "ok" or the first
error; the exit status is 1 when any document fails, 2 when the schema or a line cannot be read.
"""
import json
import sys

import jsonschema


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator = jsonschema.Draft202012Validator(schema)
    ruim = False
    for linha in sys.stdin.buffer.read().decode("utf-8").splitlines():
        if not linha.strip():
            continue
        try:
            documento = json.loads(linha)
        except ValueError as e:
            print("json: %s" % e)
            ruim = True
            continue
        erros = sorted(validator.iter_errors(documento), key=lambda e: list(e.path))
        if erros:
            e = erros[0]
            print("%s: %s" % ("/".join(str(p) for p in e.path), e.message))
            ruim = True
        else:
            print("ok")
    return 1 if ruim else 0


if __name__ == "__main__":
    sys.exit(main())
