#!/usr/bin/env python3
"""Reads the provider's contract tables of the cargo-integration service (a Markdown document
with one numbered section per topic) and writes them as a neutral expectation file that a
binding's tests carry: the interface with its operations and registered parameters, every
contract with its classes and fields in order, every array and enumeration.

    soapfixture.py DOCUMENT OUT [BINDING]

BINDING is WSCargas (the cargo interface, the default) or one of the service's further
interfaces, WSNFe, WSCTe and WSMDFe, whose shared types come from the cargo tables (or an
earlier further interface's) by the lists their own tables give; ApisulLogProd, the
risk-management trip service (which the library binds twice alike); WSIntegracaoRavex, the
trip-monitoring service; or one of the small e-document services InvoiceCareServices1, WS_MDE,
U_RoterizacaoVisilogWS and U_AverbacaoSeguroATM.

The document is read only here; the tests read OUT. The tables are cross-checked against the
counts that the document states in its prose, so a misread table fails here, and a slip in the
binding description fails the tests that compare the generated binding with OUT.
"""

import re
import sys

WCF = "http://schemas.datacontract.org/2004/07/"
ARRAYS = "http://schemas.microsoft.com/2003/10/Serialization/Arrays"
TEMPURI = "http://tempuri.org/"
WIRE = {"string", "int", "short", "unsignedByte", "long", "double", "boolean", "dateTime",
        "decimal", "anyType"}
ROOT = "Dominio.ObjetosDeValor"


# A reference to another numbered section of the document ("Word 1.23").
SECTION_REF = re.compile(r"^[A-Z][a-z]+ (\d+\.\d+)$")


class Failure(Exception):
    pass


def sections(text):
    """The numbered sections of the document: number -> list of lines."""
    out, current = {}, None
    for line in text.splitlines():
        m = re.match(r"^# \S+ (\d+\.\d+):", line)
        if m:
            current = out.setdefault(m.group(1), [])
        elif line.startswith("# "):
            current = None
        elif current is not None:
            current.append(line)
    return out


def cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def ticks(text):
    return re.findall(r"`([^`]+)`", text)


def split_top(text, sep=";"):
    """Splits at sep outside parentheses."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == sep and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def ns_uri(path):
    path = path.strip()
    if path in ("serialization arrays", "the WCF serialization-arrays namespace"):
        return ARRAYS
    if path == "root":
        path = ROOT
    elif not (path.startswith("Dominio.") or path.startswith("ZIV.")):
        path = ROOT + "." + path
    return WCF + path


class Index:
    """Every type by namespace: kind and the section that gives it."""

    def __init__(self, lines):
        self.types = {}  # (uri, name) -> kind
        self.section_of = {}  # uri -> set of sections
        for line in lines:
            if not line.startswith("| `") and not line.startswith("| the WCF"):
                continue
            c = cells(line)
            if len(c) != 5 or not re.match(r"\d+\.\d+$", c[1]):
                continue
            uri = ns_uri(c[0].strip("`"))
            self.section_of.setdefault(uri, set()).add(c[1])
            for kind, cell in (("contract", c[2]), ("array", c[3]), ("enum", c[4])):
                for name in ticks(cell):
                    if (uri, name) in self.types:
                        raise Failure("index lists %s twice in %s" % (name, uri))
                    self.types[(uri, name)] = kind

    def resolve(self, name, qualifier, home, section=None):
        """The namespace of a type named in a table: by its qualifier, else home, else the
        enumerations."""
        if name in WIRE:
            return None
        candidates = []
        q = (qualifier or "").strip()
        paths = [p.strip() for p in q.split(",") if p.strip()]
        path_quals = [p for p in paths if not SECTION_REF.match(p) and p != "enumeration"]
        part_quals = [SECTION_REF.match(p).group(1) for p in paths if SECTION_REF.match(p)]
        if path_quals:
            candidates = [ns_uri(path_quals[0])]
        elif part_quals:
            candidates = [u for u, s in self.section_of.items() if part_quals[0] in s]
        elif q == "enumeration":
            candidates = [u for (u, n), k in self.types.items() if k == "enum" and n == name]
        else:
            candidates = [home]
        found = [u for u in candidates if (u, name) in self.types]
        if not found and not q and section:
            # A type of another namespace of the same section goes without qualifier.
            found = [u for u, s in self.section_of.items()
                     if section in s and (u, name) in self.types]
        if not found and not path_quals and not part_quals:
            found = [u for (u, n), k in self.types.items() if n == name and k == "enum"]
        if len(found) != 1:
            raise Failure("cannot resolve %s (%s) from %s: %s" % (name, q, home, found))
        return found[0]


FIELD_INLINE = re.compile(
    r"^`(?P<name>[^`]+)`:?\s+(?P<type>`[^`]+`|\w+)(?:\s*\((?!item )(?P<qual>[^)]*)\))?"
    r"(?:\s+(?P<flags>on|o|n))?(?:\s*\(item `(?P<item1>[^`]+)`\))?"
    r"(?:,\s*item `(?P<item2>[^`]+)`)?$")


class Model:
    def __init__(self, index):
        self.index = index
        self.contracts = {}  # (uri, name) -> dict
        self.order = []
        self.arrays = {}
        self.enums = {}
        self.section = None

    def add_contract(self, uri, name, cls, element, fields):
        key = (uri, name)
        if key in self.contracts:
            raise Failure("contract %s given twice" % name)
        if self.index.types.get(key) != "contract":
            raise Failure("contract %s not in the index of %s" % (name, uri))
        self.contracts[key] = {"class": cls, "element": element, "fields": fields}
        self.order.append(key)

    def field(self, home, name, type_text, qual, flags, item):
        t = type_text.strip("`")
        uri = self.index.resolve(t, qual, home, self.section)
        return {"name": name, "type": t, "ns": uri, "flags": {"": 0, "o": 1, "n": 4,
                                                             "on": 5}[flags or ""],
                "item": item or ""}


def parse_inline_fields(model, home, text):
    fields = []
    for item_text in split_top(text):
        m = FIELD_INLINE.match(item_text)
        if not m:
            raise Failure("cannot read field %r" % item_text)
        fields.append(model.field(home, m.group("name"), m.group("type"), m.group("qual"),
                                  m.group("flags"), m.group("item1") or m.group("item2")))
    return fields


TYPE_CELL = re.compile(r"^(?P<type>`[^`]+`|\w+)(?:\s*\((?!item )(?P<qual>[^)]*)\))?"
                       r"(?:\s*\(item `(?P<item1>[^`]+)`\))?(?:,\s*item `(?P<item2>[^`]+)`)?$")


def parse_contract_sections(model, secs, numbers, defaults):
    declared_counts = []
    for number in numbers:
        model.section = number
        home = defaults.get(number)
        lines = secs[number]
        i = 0
        pending = None  # (name, cls, element, count) of a field table to come
        while i < len(lines):
            line = lines[i]
            m = re.match(r"^(?:Namespace|Contracts? of|Other contracts of|Contract and array of|"
                         r"Arrays of) `([^`]+)`", line)
            if m:
                home = ns_uri(m.group(1))
            m = re.match(r"^`(\w+)` \(classes `(\w+)` / `(\w+)`\),.* (\d+) fields", line)
            if m:
                pending = (m.group(1), m.group(2), m.group(3), int(m.group(4)))
            m = re.match(r"^Contract `(\w+)` of `([^`]+)` \(type class `(\w+)`, element class "
                         r"`(\w+)`\)", line)
            if m:
                home = ns_uri(m.group(2))
                pending = (m.group(1), m.group(3), m.group(4), None)
            if line.startswith("| Contract |") and "Fields in order" in line:
                i += 2
                while i < len(lines) and lines[i].startswith("| `"):
                    c = cells(lines[i])
                    name = c[0].strip("`")
                    cls, element = [x.strip().strip("`") for x in c[1].split("/")]
                    model.add_contract(home, name, cls, element,
                                       parse_inline_fields(model, home, c[2]))
                    i += 1
                continue
            if re.match(r"^\| (# \| )?Field \| Type \| Flags \|", line):
                if not pending:
                    raise Failure("field table without its contract in %s" % number)
                numbered = line.startswith("| # ")
                i += 2
                fields = []
                while i < len(lines) and lines[i].startswith("|"):
                    c = cells(lines[i])
                    if numbered:
                        if int(c[0]) != len(fields) + 1:
                            raise Failure("field numbers out of order near %s" % c[1])
                        c = c[1:]
                    m2 = TYPE_CELL.match(c[1])
                    if not m2:
                        raise Failure("cannot read type %r" % c[1])
                    fields.append(model.field(home, c[0].strip("`"), m2.group("type"),
                                              m2.group("qual"), c[2],
                                              m2.group("item1") or m2.group("item2")))
                    i += 1
                name, cls, element, count = pending
                if count is not None and count != len(fields):
                    raise Failure("%s: %d fields read, %d stated" % (name, len(fields), count))
                if count is not None:
                    declared_counts.append(name)
                model.add_contract(home, name, cls, element, fields)
                pending = None
                continue
            if line.startswith("| Array | Class | Element contract |"):
                i += 2
                while i < len(lines) and lines[i].startswith("| `"):
                    c = cells(lines[i])
                    name, cls = c[0].strip("`"), c[1].strip("`")
                    m2 = TYPE_CELL.match(c[2])
                    element = m2.group("type").strip("`")
                    qual = m2.group("qual")
                    if qual and not SECTION_REF.match(qual):
                        qual = {"CTe": "CTe", "Embarcador.CTe": "Embarcador.CTe"}.get(qual, qual)
                    item_uri = model.index.resolve(element, qual, home)
                    add_array(model, home, name, cls, element, item_uri)
                    i += 1
                continue
            i += 1
    return declared_counts


def add_array(model, uri, name, cls, item, item_uri):
    key = (uri, name)
    if key in model.arrays:
        raise Failure("array %s given twice" % name)
    if model.index.types.get(key) != "array":
        raise Failure("array %s not in the index of %s" % (name, uri))
    model.arrays[key] = {"class": cls, "item": item, "item_ns": item_uri}


def parse_envelopes(model, lines):
    ziv = WCF + "ZIV.WebService"
    i = 0
    envelopes = pages = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith("| Envelope | Classes |"):
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                cls, element = [x.strip().strip("`") for x in c[1].split("/")]
                m = re.match(r"^(?P<type>`[^`]+`|\w+)(?: \((?P<qual>[^)]*)\))?"
                             r"(?:, item `(?P<item>[^`]+)`)?$", c[2])
                qual = m.group("qual")
                qual = qual.split(";")[0] if qual else None
                payload = model.field(ziv, "Objeto", m.group("type"),
                                      qual if qual and not SECTION_REF.match(qual) else None,
                                      c[3], m.group("item"))
                fields = [
                    model.field(ziv, "CodigoMensagem", "int", None, "o", None),
                    model.field(ziv, "DataRetorno", "string", None, "on", None),
                    model.field(ziv, "Mensagem", "string", None, "on", None),
                    payload,
                    model.field(ziv, "Status", "boolean", None, "o", None),
                ]
                model.add_contract(ziv, name, cls, element, fields)
                envelopes += 1
                i += 1
            continue
        if line.startswith("| Page | Classes |"):
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                cls, element = [x.strip().strip("`") for x in c[1].split("/")]
                m = re.match(r"^`([^`]+)` \(([^;)]*)[^)]*\), item `([^`]+)`$", c[2])
                fields = [
                    model.field(ziv, "Itens", m.group(1), m.group(2), "on", m.group(3)),
                    model.field(ziv, "NumeroTotalDeRegistro", "int", None, "o", None),
                ]
                model.add_contract(ziv, name, cls, element, fields)
                pages += 1
                i += 1
            continue
        if line.startswith("| Array | Item type | Item element name |"):
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                item = {"variant (any simple value)": "anyType"}.get(c[1], c[1])
                add_array(model, ARRAYS, name, name, item, None)
                i += 1
            continue
        i += 1
    return envelopes, pages


def parse_enums(model, lines):
    home = None
    for line in lines:
        m = re.match(r"^Enumerations? of `([^`]+)`", line)
        if m:
            home = ns_uri(m.group(1))
        if home and line.startswith("| `") and len(cells(line)) == 3:
            c = cells(line)
            m = re.match(r"^`(\w+)`(?: \(type `(\w+)`\))?$", c[0])
            name, cls = m.group(1), m.group(2) or m.group(1)
            values = ticks(c[1])
            key = (home, name)
            if model.index.types.get(key) != "enum":
                raise Failure("enumeration %s not in the index" % name)
            model.enums[key] = {"class": cls, "values": values}
    # The one array of an enumeration is told in prose.
    emb = WCF + "Dominio.ObjetosDeValor.Embarcador.Enumeradores"
    add_array(model, emb, "ArrayOfDiaSemana", "ArrayOfDiaSemana", "DiaSemana", emb)


def parse_interface(model, lines):
    ops = []
    for line in lines:
        c = cells(line)
        if len(c) != 4 or not c[0].isdigit():
            continue
        if int(c[0]) != len(ops) + 1:
            raise Failure("operation numbers out of order at %s" % c[1])
        name = c[1].strip("`")
        params = []
        if c[2] != "none":
            for item_text in split_top(c[2]):
                m = re.match(r"^`(?P<name>\w+)` (?P<type>`\w+`|\w+)(?: \((?P<qual>[^)]*)\))?"
                             r" (?P<mark>[n0-])$", item_text)
                if not m:
                    raise Failure("cannot read parameter %r" % item_text)
                t = m.group("type").strip("`")
                qual = m.group("qual") or ""
                path, _, item = qual.partition(";")
                item = ticks(item)[0] if item else ""
                uri = model.index.resolve(t, path, None) if t not in WIRE else None
                reg = {"n": 4, "0": 0, "-": None}[m.group("mark")]
                params.append({"name": m.group("name"), "type": t, "ns": uri, "reg": reg,
                               "nsopt": ns_uri(path) if path else "", "item": item})
        result = c[3].strip("`")
        ops.append({"name": name, "params": params, "result": result})
    return ops


MESSAGE = "http://schemas.microsoft.com/Message"


def plain_ns(text):
    """A namespace as a table names it: a data-contract path in backticks, or a role."""
    text = text.strip().strip("`").strip()
    if "message namespace" in text:
        return MESSAGE
    if "serialization-arrays" in text or "serialization arrays" in text:
        return ARRAYS
    return ns_uri(text)


def qualifier_ns(qual):
    """The namespace a type's parenthesised qualifier names ("`Embarcador.NFe`", or a path
    with a section reference behind a comma), or None."""
    if not qual:
        return None
    for piece in qual.split(","):
        piece = piece.strip().strip("`")
        if piece and not SECTION_REF.match(piece) and not piece.startswith("item "):
            return plain_ns(piece)
    return None


class Family:
    """A further interface of the cargo-integration service: its own copy of every type its
    operations reach, some shared with the cargo binding (taken from its model), some first
    declared by its own sections."""

    def __init__(self, cargo, earlier=()):
        self.cargo = cargo
        self.earlier = list(earlier)  # the family's bindings before this one
        self.kinds = {}  # (uri, name) -> contract | array | enum
        self.contracts, self.arrays, self.enums = {}, {}, {}
        self.classes = {}  # (uri, name) -> (class, element) given by the sections
        self.pending = []  # (home, table text) of fields to resolve once every type is known
        self.shared = []  # the keys taken from earlier bindings

    def models(self):
        return [self.cargo] + self.earlier

    def share(self, uri, name):
        key = (uri, name)
        for kind, table in [(k, getattr(m, t)) for m in self.models()
                            for k, t in (("contract", "contracts"), ("array", "arrays"),
                                         ("enum", "enums"))]:
            if key in table:
                if key in self.kinds:
                    raise Failure("%s of %s listed twice" % (name, uri))
                self.kinds[key] = kind
                self.shared.append(key)
                item = dict(table[key])
                if kind == "contract":
                    item["fields"] = [dict(f) for f in item["fields"]]
                {"contract": self.contracts, "array": self.arrays, "enum": self.enums}[kind][
                    key] = item
                return
        raise Failure("%s of %s is no type of the cargo binding" % (name, uri))

    def declare(self, kind, uri, name):
        key = (uri, name)
        if key in self.kinds:
            raise Failure("%s of %s declared twice" % (name, uri))
        self.kinds[key] = kind

    def resolve(self, name, qual, home):
        if name in WIRE:
            return None
        uri = qualifier_ns(qual)
        if uri:
            if (uri, name) not in self.kinds:
                raise Failure("%s of %s is no type of the binding" % (name, uri))
            return uri
        if (home, name) in self.kinds:
            return home
        found = [u for (u, n) in self.kinds if n == name]
        if len(found) != 1:
            raise Failure("cannot resolve %s from %s: %s" % (name, home, found))
        return found[0]

    def field(self, home, name, type_text, qual, flags, item):
        t = type_text.strip("`")
        return {"name": name, "type": t, "ns": self.resolve(t, qual, home),
                "flags": {"": 0, "o": 1, "n": 4, "on": 5}[flags or ""], "item": item or ""}


def family_tables(family, lines):
    """A section's contract, envelope, array and enumeration tables, in the forms the e-document
    sections use; contract fields are resolved later, once every type of the binding is known."""
    home = None
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r"^(?:New )?(?:contracts?|Contracts?|Contract and arrays?|Arrays?|"
                     r"Enumerations?|New page and result envelopes|Envelopes)[^`]* of "
                     r"(?:namespace )?`([^`]+)`", line)
        if m:
            home = plain_ns(m.group(1))
        c = cells(line) if line.startswith("|") else []
        header = " | ".join(c)
        if header.startswith("Contract | ") and ("Fields in order" in header):
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                cls, element = [x.strip().strip("`") for x in c[1].split("/")]
                family.declare("contract", home, name)
                family.classes[(home, name)] = (cls, element)
                family.pending.append((home, name, c[2]))
                i += 1
            continue
        if header.startswith("Envelope | Classes |"):
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                cls, element = [x.strip().strip("`") for x in c[1].split("/")]
                family.declare("contract", home, name)
                family.classes[(home, name)] = (cls, element)
                m2 = re.match(r"^`(Objeto|Itens)` (`\w+`)(?: \((`[^)]*`)\))?(?: (on|o))?"
                              r"(?: \(item `(\w+)`\))?", c[2])
                if not m2:
                    raise Failure("cannot read envelope field %r" % c[2])
                payload = "`%s` %s%s %s%s" % (
                    m2.group(1), m2.group(2), " (%s)" % m2.group(3) if m2.group(3) else "",
                    m2.group(4) or "on", " (item `%s`)" % m2.group(5) if m2.group(5) else "")
                if m2.group(1) == "Objeto":
                    text = ("`CodigoMensagem` int o; `DataRetorno` string on; `Mensagem` string "
                            "on; %s; `Status` boolean o" % payload)
                else:
                    text = "%s; `NumeroTotalDeRegistro` int o" % payload
                family.pending.append((home, name, text))
                i += 1
            continue
        if header.startswith("Array | Namespace | Element") or \
                header.startswith("Array | Class | Element contract"):
            with_ns = "Namespace" in header
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                m2 = re.match(r"^`(\w+)`(?: \(`([^`]+)`\))?$", c[0])
                name = m2.group(1)
                uri = plain_ns(c[1]) if with_ns else (qualifier_ns(m2.group(2)) or home)
                m3 = TYPE_CELL.match(c[2])
                item = m3.group("type").strip("`")
                family.declare("array", uri, name)
                family.arrays[(uri, name)] = {"class": name if with_ns else c[1].strip("`"),
                                              "item": item, "qual": m3.group("qual"),
                                              "home": uri}
                i += 1
            continue
        if header.startswith("Enumeration |"):
            with_ns = "Namespace" in header
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                uri = plain_ns(c[1]) if with_ns else home
                values = ticks(c[2] if with_ns else c[1])
                family.declare("enum", uri, name)
                family.enums[(uri, name)] = {"class": name, "values": values}
                i += 1
            continue
        i += 1


def family_resolve(family):
    for home, name, text in family.pending:
        fields = []
        for item_text in split_top(text):
            m = FIELD_INLINE.match(item_text)
            if not m:
                raise Failure("cannot read field %r of %s" % (item_text, name))
            fields.append(family.field(home, m.group("name"), m.group("type"), m.group("qual"),
                                       m.group("flags"), m.group("item1") or m.group("item2")))
        cls, element = family.classes[(home, name)]
        family.contracts[(home, name)] = {"class": cls, "element": element, "fields": fields}
    for key, a in family.arrays.items():
        if "home" in a:
            a["item_ns"] = None if a["item"] in WIRE else \
                family.resolve(a["item"], a.pop("qual"), a.pop("home"))
            a.pop("qual", None)
            a.pop("home", None)


def family_interface(family, lines):
    """The settings, the registration by parameter type and the operations of an interface."""
    action = None
    registration = []  # ([(type, qualifier namespace)], reg, namespace option, item)
    ops = []
    in_rules = False
    for line in lines:
        c = cells(line) if line.startswith("|") else []
        if len(c) == 2 and c[0] == "SOAPAction":
            action = TEMPURI + re.search(r'"([^"]+)"', c[1]).group(1)
        if c[:2] == ["Parameter type", "Registration"]:
            in_rules = True
            continue
        if not c:
            in_rules = False
        if in_rules and len(c) == 2 and not c[0].startswith("---"):
            types = []
            for t in split_top(c[0], ","):
                m = re.match(r"^`?(\w+)`?(?: \((.*)\))?$", t.strip())
                types.append((m.group(1), qualifier_ns(m.group(2))))
            text = c[1]
            if text.startswith("not registered"):
                registration.append((types, None, "", ""))
                continue
            reg = 4 if text.startswith("nillable") else 0
            m = re.search(r"(?:[Nn]amespace(?: option)?:? |^|; )(`[^`]+`|the WCF [\w-]+ namespace)",
                          text)
            nsopt = plain_ns(m.group(1)) if m else ""
            m = re.search(r"item element `(\w+)`", text)
            registration.append((types, reg, nsopt, m.group(1) if m else ""))
        if len(c) == 4 and c[0].isdigit():
            if int(c[0]) != len(ops) + 1:
                raise Failure("operation numbers out of order at %s" % c[1])
            params = []
            for p in split_top(c[2]):
                m = re.match(r"^`(\w+)` `?(\w+)`?(?: \((.*)\))?$", p)
                if not m:
                    raise Failure("cannot read parameter %r" % p)
                t = m.group(2)
                uri = family.resolve(t, m.group(3), None) if t not in WIRE else None
                rule = [r for r in registration
                        if any(n == t and (q is None or q == uri) for n, q in r[0])]
                if len(rule) != 1:
                    raise Failure("no single registration for %s %s" % (m.group(1), t))
                _, reg, nsopt, item = rule[0]
                params.append({"name": m.group(1), "type": t, "ns": uri, "reg": reg,
                               "nsopt": nsopt, "item": item})
            ops.append({"name": c[1].strip("`"), "params": params, "result": c[3].strip("`")})
    return action, ops


def family_shared(family, lines):
    """The list of types declared exactly as an earlier binding declares them."""
    for line in lines:
        c = cells(line) if line.startswith("| ") else []
        if len(c) >= 3 and re.match(r"^\d+\.\d+$", c[0]):
            uri = plain_ns(c[1])
            for name in ticks(" ".join(c[2:])):
                family.share(uri, name)
        m = re.match(r"^- [A-Z][a-z]+ (\d+\.\d+) \([^)]*\): (.*)\.$", line)
        if m:
            for item in split_top(m.group(2), ","):
                m2 = re.match(r"^`(\w+)`(?: \(`([^`]+)`\))?$", item.strip())
                name = m2.group(1)
                if m2.group(2):
                    family.share(plain_ns(m2.group(2)), name)
                    continue
                found = {k for m in family.models()
                         for k in list(m.contracts) + list(m.arrays) + list(m.enums)
                         if k[1] == name}
                found = sorted(found)
                if len(found) != 1:
                    raise Failure("%s stands in several namespaces: %s" % (name, found))
                family.share(found[0][0], name)


def family_classes(family, lines):
    """The classes the sections give the shared types in this module, where they differ."""
    for line in lines:
        c = cells(line) if line.startswith("| `") else []
        if len(c) == 2 and c[0].count("`") >= 2 and "(" in c[0]:
            m = re.match(r"^`(\w+)` \(`([^`]+)`\)$", c[0])
            if not m:
                continue
            key = (plain_ns(m.group(2)), m.group(1))
            names = [x.strip().strip("`") for x in c[1].split("/")]
            if key in family.contracts:
                family.contracts[key]["class"], family.contracts[key]["element"] = names
            elif key in family.arrays:
                family.arrays[key]["class"] = names[0]
            elif key in family.enums:
                family.enums[key]["class"] = names[0]
            else:
                raise Failure("classes given for %s, no type of the binding" % (key,))


FAMILY = {
    # binding: interface, its section, the sections of its contracts, stated counts, the family's
    # bindings before it, and how its sections name the classes of the shared types: "given"
    # (the cargo binding's names but those the sections list), "rule" (a type class is the XML
    # name with a number; element classes, arrays and enumerations bear the XML name but the
    # second of a pair of one XML name, which the sections list) or "none".
    "WSNFe": ("INFe", "10.101", ["10.102"],
              {"operations": 34, "parameter entries": 82, "contracts": 87, "arrays": 30,
               "enumerations": 50, "item names": 32}, [], "given"),
    "WSCTe": ("ICTe", "10.103", ["10.104", "10.105"],
              {"operations": 42, "parameter entries": 110, "contracts": 119, "arrays": 49,
               "enumerations": 62, "item names": 53}, ["WSNFe"], "rule"),
    "WSMDFe": ("IMDFe", "10.106", ["10.107"],
               {"operations": 11, "parameter entries": 28, "contracts": 47, "arrays": 17,
                "enumerations": 32, "item names": 21}, ["WSNFe", "WSCTe"], "none"),
}


def family_rule_classes(family, lines):
    """Class names by the rule of a section that gives no table of them: pattern "~" (the XML
    name and a number) for type classes, the XML name or the suffixed names the section lists
    for the others; "*" where nothing is said."""
    suffixed = set()
    for line in lines:
        if "carries a suffix too" in line:
            suffixed |= set(ticks(line[line.index("carries a suffix too"):]))
    for key in family.shared:
        name = key[1]
        either = name + "|" + name + "2" if name + "2" in suffixed else name
        if key in family.contracts:
            family.contracts[key]["class"], family.contracts[key]["element"] = "~", either
        elif key in family.arrays:
            family.arrays[key]["class"] = either
        else:
            family.enums[key]["class"] = either


def document_interface(name, action):
    return "interface %s ns=%s action=%s style=document encoding=utf-8" % (name, TEMPURI, action)


def write_expected(out_path, title, interfaces, contracts, arrays, enums, simple=None):
    """The expectation file: each interface line with its operations and parameters, then
    the simple types, enumerations, arrays and contracts with their fields. An operation with
    a "return" is registered (result name, flags 5, the result's namespace); a type key of
    three parts (namespace, XML name, n) with n above 0 is a further class or array type
    under an XML name given before ("again")."""
    ziv = WCF + "ZIV.WebService"
    qualified = lambda t, ns: t if ns is None else "%s|%s" % (ns, t)
    again = lambda key: " again" if len(key) > 2 and key[2] else ""
    out = ["# Expected shape of the %s, one item a line." % title,
           "# Generated by tools/soapfixture.py from the provider's contract tables; do not edit."]
    w = out.append
    for interface, ops in interfaces:
        w(interface)
        for o in ops:
            if o.get("registered", True):
                result_ns = o.get("result_ns", ziv)
                w("operation %s result=%s|%s return=%sResult flags=5 resultns=%s"
                  % (o["name"], result_ns, o["result"], o["name"], result_ns))
            else:
                w("operation %s result=%s%s" % (o["name"], o["result"],
                                                " resultclass=" + o["class"] if "class" in o
                                                else ""))
            for p in o["params"]:
                reg = "-" if p.get("reg") is None else str(p["reg"])
                w("param %s type=%s reg=%s ns=%s item=%s%s"
                  % (p["name"], qualified(p["type"], p["ns"]), reg, p.get("nsopt", ""),
                     p.get("item", ""), " dir=" + p["dir"] if "dir" in p else ""))
    for (uri, name), t in sorted((simple or {}).items()):
        w("simple %s|%s class=%s type=%s" % (uri, name, name, t))
    for (uri, name), e in sorted(enums.items()):
        w("enum %s|%s class=%s values=%s" % (uri, name, e["class"], " ".join(e["values"])))
    for key, a in sorted(arrays.items()):
        w("array %s|%s class=%s item=%s%s" % (key[0], key[1], a["class"],
                                              qualified(a["item"], a["item_ns"]), again(key)))
    for key in sorted(contracts):
        c = contracts[key]
        w("contract %s|%s class=%s element=%s%s%s"
          % (key[0], key[1], c["class"], c["element"],
             " base=" + c["base"] if c.get("base") else "", again(key)))
        for f in c["fields"]:
            w("field %s type=%s flags=%d item=%s%s"
              % (f["name"], qualified(f["type"], f["ns"]), f["flags"], f["item"],
                 " class=" + f["class"] if "class" in f else ""))
    with open(out_path, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


def family_binding(secs, cargo, binding, out_path=None):
    intf, intf_part, parts, stated, earlier, naming = FAMILY[binding]
    family = Family(cargo, [family_binding(secs, cargo, b) for b in earlier])
    for number in parts:
        family_shared(family, secs[number])
    for number in parts + [intf_part]:
        family_tables(family, secs[number])
    family_resolve(family)
    for number in parts:
        if naming == "given":
            family_classes(family, secs[number])
        elif naming == "rule":
            family_rule_classes(family, secs[number])
    if naming == "none":
        for key in family.shared:
            table = family.contracts if key in family.contracts else \
                family.arrays if key in family.arrays else family.enums
            table[key] = dict(table[key], **{"class": "*"})
            if key in family.contracts:
                table[key]["element"] = "*"
    action, ops = family_interface(family, secs[intf_part])
    # Every type a field, array or operation names is one of the binding's.
    for key, c in family.contracts.items():
        for f in c["fields"]:
            if f["ns"] and (f["ns"], f["type"]) not in family.kinds:
                raise Failure("%s.%s names %s, no type of the binding" % (key[1], f["name"],
                                                                           f["type"]))
    for o in ops:
        if (WCF + "ZIV.WebService", o["result"]) not in family.contracts:
            raise Failure("result %s of %s is no envelope of the binding" % (o["result"],
                                                                            o["name"]))
    counts = {
        "operations": len(ops),
        "parameter entries": sum(1 for o in ops for p in o["params"] if p["reg"] is not None)
        + len(ops),
        "contracts": len(family.contracts), "arrays": len(family.arrays),
        "enumerations": len(family.enums),
        "item names": sum(1 for c in family.contracts.values() for f in c["fields"]
                          if f["item"]),
    }
    for what, want in stated.items():
        if counts[what] != want:
            raise Failure("%s %s: %s read, %s stated" % (binding, what, counts[what], want))
    if out_path:
        write_expected(out_path, "binding " + binding, [(document_interface(intf, action), ops)],
                       family.contracts, family.arrays, family.enums)
    return family


def smp_binding(secs, out_path):
    """The risk-management trip service: contracts by namespace with their bases, arrays, and
    the interface's operations with their registered parameters."""
    lines = secs["9.118"]
    wcf_uri = lambda path: WCF + path.strip()
    kinds, bases, pending, arrays = {}, {}, [], {}
    home = None
    stated = {}
    i = 0
    while i < len(lines):
        line = lines[i]
        m = re.match(r"^Namespace `([^`]+)` \((\d+) contracts?\):", line)
        if m:
            home = wcf_uri(m.group(1))
            stated[home] = int(m.group(2))
        c = cells(line) if line.startswith("|") else []
        if c[:3] == ["Contract", "Base", "Fields in order"]:
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                if (home, name) in kinds:
                    raise Failure("contract %s given twice" % name)
                kinds[(home, name)] = "contract"
                bases[(home, name)] = c[1].strip("`")
                pending.append((home, name, "" if c[2].startswith("(no fields") else c[2]))
                stated[home] -= 1
                i += 1
            continue
        if c[:3] == ["Array", "Element", "Namespace"]:
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                uri = wcf_uri(c[2].strip("`"))
                kinds[(uri, c[0].strip("`"))] = "array"
                arrays[(uri, c[0].strip("`"))] = c[1].strip("`")
                i += 1
            continue
        i += 1
    if any(stated.values()):
        raise Failure("contracts per namespace differ from the counts stated: %s" % stated)

    def resolve(name):
        if name in WIRE:
            return None
        found = [u for (u, n) in kinds if n == name]
        if len(found) != 1:
            raise Failure("cannot resolve %s: %s" % (name, found))
        return found[0]

    contracts = {}
    for uri, name, text in pending:
        fields = []
        for item_text in split_top(text):
            m = FIELD_INLINE.match(item_text)
            if not m:
                raise Failure("cannot read field %r of %s" % (item_text, name))
            t = m.group("type").strip("`")
            fields.append({"name": m.group("name"), "type": t, "ns": resolve(t),
                           "flags": {"": 0, "o": 1, "n": 4, "on": 5}[m.group("flags") or ""],
                           "item": m.group("item1") or m.group("item2") or ""})
        base = bases[(uri, name)]
        contracts[(uri, name)] = {
            "class": name + "2", "element": name, "fields": fields,
            "base": "%s|%s" % (resolve(base), base) if base else ""}
    array_table = {k: {"class": k[1], "item": item, "item_ns": resolve(item)}
                   for k, item in arrays.items()}
    ops = []
    for line in lines:
        c = cells(line) if line.startswith("|") else []
        if len(c) == 4 and c[0].isdigit():
            params = []
            for p in split_top(c[2]):
                m = re.match(r"^`(\w+)` `?(\w+)`?(?: \((.*)\))?$", p)
                t, extra = m.group(2), m.group(3) or ""
                nsm = re.search(r"ns `([^`]+)`", extra)
                item = re.search(r"item `(\w+)`", extra)
                params.append({"name": m.group(1), "type": t, "ns": resolve(t),
                               "reg": 4 if extra.startswith("n") else None,
                               "nsopt": wcf_uri(nsm.group(1)) if nsm else "",
                               "item": item.group(1) if item else ""})
            m = re.match(r"^`(\w+)` \(element `(\w+)`\)$", c[3])
            if m.group(2) != c[1].strip("`") + "Result":
                raise Failure("result element of %s" % c[1])
            ops.append({"name": c[1].strip("`"), "params": params, "result": m.group(1),
                        "result_ns": resolve(m.group(1))})
    counts = (len(ops), sum(1 for o in ops for p in o["params"] if p["reg"] is not None)
              + len(ops), len(contracts), len(array_table))
    if counts != (12, 23, 44, 19):
        raise Failure("risk-management tables: %s read" % (counts,))
    write_expected(out_path, "binding ApisulLogProd",
                   [(document_interface("ISMP", TEMPURI + "ISMP/%operationName%"), ops)],
                   contracts, array_table, {})


def plain_fields(text, resolve):
    """Fields written "`Name` type [o|n|on|r][, item `X`]", a class of a type in
    "(class `X`)", the XML document of an element reference as "XML document r"."""
    fields = []
    for item_text in split_top(text):
        m = re.match(r"^`(\w+)` (?:XML document (r)|(`\w+`|\w+)(?: \(class `(\w+)`\))?"
                     r"(?: (on|o|n))?(?:, item `(\w+)`)?)$", item_text)
        if not m:
            raise Failure("cannot read field %r" % item_text)
        if m.group(2):
            fields.append({"name": m.group(1), "type": "document", "ns": None, "flags": 128,
                           "item": ""})
            continue
        t = m.group(3).strip("`")
        field = {"name": m.group(1), "type": t, "ns": resolve(t),
                 "flags": {"": 0, "o": 1, "n": 4, "on": 5}[m.group(5) or ""],
                 "item": m.group(6) or ""}
        if m.group(4):
            field["class"] = m.group(4)
        fields.append(field)
    return fields


def ravex_binding(secs, out_path):
    """The trip-monitoring service: contracts of one namespace (some with a type and an
    element class, one XML name with two unrelated classes), arrays (some with two types),
    and three interfaces that register no operation."""
    lines = secs["9.117"]
    ns = "*"  # the provider's address: left to the binding
    contracts, arrays = {}, {}
    pending = []
    i = 0
    while i < len(lines):
        c = cells(lines[i]) if lines[i].startswith("|") else []
        if c[:3] == ["Contract", "Classes", "Fields in order"]:
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                names = ticks(c[1])
                if "/" in c[1]:
                    pending.append((name, names[0], names[1], c[2], False))
                elif len(names) == 2:  # two unrelated classes of one XML name
                    pending.append((name, names[0], "", c[2], False))
                    pending.append((name, names[1], "", c[2], True))
                else:
                    pending.append((name, name, "", c[2], False))
                i += 1
            continue
        if c[:3] == ["Array", "Types", "Element"]:
            i += 2
            while i < len(lines) and lines[i].startswith("| `"):
                c = cells(lines[i])
                name = c[0].strip("`")
                for n, cls in enumerate(ticks(c[1]) or [name]):
                    arrays[(ns, name, n)] = {"class": cls, "item": c[2].strip("`"),
                                             "item_ns": ns}
                i += 1
            continue
        i += 1
    names = {p[0] for p in pending} | {k[1] for k in arrays}
    resolve = lambda t: ns if t in names else None
    for name, cls, element, text, is_again in pending:
        contracts[(ns, name, int(is_again))] = {
            "class": cls, "element": element, "fields": plain_fields(text, resolve),
            "again": is_again}
    classes = {p[0]: (p[1], p[2]) for p in pending if not p[4]}
    array_types = {}
    for (_, name, n), a in arrays.items():
        array_types.setdefault(name, []).append(a["class"])

    # Settings: the SOAP interface's column, then the two plain-HTTP interfaces'.
    settings = {}
    for line in lines:
        c = cells(line) if line.startswith("|") else []
        if len(c) == 3 and c[0] in ("default SOAPAction", "message style", "WSDL encoding"):
            settings[c[0]] = c[1:]
    soap_action = "*" + re.search(r'"([^"]+)"', settings["default SOAPAction"][0]).group(1)
    if settings["default SOAPAction"][1] != "empty":
        raise Failure("the plain-HTTP interfaces' action is not empty")
    interfaces = []
    table = None
    for line in lines:
        if line.startswith("`SiviraFullWebServiceSoap`, operations"):
            table = ["SiviraFullWebServiceSoap"]
        elif line.startswith("`SiviraFullWebServiceHttpGet` and `SiviraFullWebServiceHttpPost`"):
            table = ["SiviraFullWebServiceHttpGet", "SiviraFullWebServiceHttpPost"]
        c = cells(line) if line.startswith("|") else []
        if table and len(c) == 4 and c[0].isdigit():
            http = table[0] != "SiviraFullWebServiceSoap"
            params = []
            for p in split_top(c[2]):
                m = re.match(r"^`(\w+)` `?(\w+)`?$", p)
                params.append({"name": m.group(1), "type": m.group(2),
                               "ns": resolve(m.group(2)), "reg": None, "nsopt": "",
                               "item": ""})
            result = None
            if c[3] != "(none)":
                m = re.match(r"^`(\w+)`(?: \(type `(\w+)`\))?$", c[3])
                rname = m.group(1)
                if rname in classes:
                    cls = classes[rname][1] if http and classes[rname][1] else classes[rname][0]
                else:
                    types = array_types[rname]
                    cls = m.group(2) or (types[-1] if http else types[0])
                result = (rname, cls)
            op = {"name": c[1].strip("`"), "params": params, "result": result}
            for intf in table:
                if intf not in [n for n, _ in interfaces]:
                    interfaces.append((intf, []))
                dict(interfaces)[intf].append(op)
    counts = [len(ops) for _, ops in interfaces]
    if counts != [27, 11, 11]:
        raise Failure("trip-monitoring operations: %s read" % counts)
    # The 51 registered types: every class (type and element classes) and array type.
    registered = len(contracts) + sum(1 for c in contracts.values() if c["element"]) + \
        len(arrays)
    if registered != 51 or \
            sum(1 for c in contracts.values() for f in c["fields"] if f["item"]) != 6:
        raise Failure("trip-monitoring types differ from the counts stated")

    expected = []
    for intf, ops in interfaces:
        http = intf != "SiviraFullWebServiceSoap"
        line = "interface %s ns=* action=%s style=%s encoding=utf-8" % (
            intf, "" if http else soap_action,
            {"SiviraFullWebServiceHttpGet": "httpget",
             "SiviraFullWebServiceHttpPost": "httppost"}.get(intf, "document"))
        expected.append((line, [dict(o, registered=False,
                                     result="%s|%s" % (ns, o["result"][0]) if o["result"]
                                     else "(none)",
                                     **({"class": o["result"][1]} if o["result"] else {}))
                                for o in ops]))
    write_expected(out_path, "binding WSIntegracaoRavex", expected, contracts, arrays, {})


SMALL = ("InvoiceCareServices1", "WS_MDE", "U_RoterizacaoVisilogWS", "U_AverbacaoSeguroATM")


def small_binding(secs, binding, out_path):
    """One of the four small e-document services: its interface's registration, operations
    (the parameters that travel both ways marked) and its few types."""
    lines = secs["10.108"]
    modules, settings = {}, {}
    for line in lines:
        c = cells(line) if line.startswith("| `") else []
        if len(c) == 5 and c[0].strip("`") in SMALL:
            modules[c[0].strip("`")] = (c[1].strip("`"), c[3], c[4].strip('"'))
        if len(c) == 5 and c[0].strip("`") in [m[0] for m in modules.values()]:
            ns = TEMPURI if "tempuri" in c[1] else re.search(r'"([^"]+)"', c[1]).group(1)
            action = ns + "%operationName%" if "directly" in c[2] else \
                re.search(r'"([^"]+)"', c[2]).group(1)
            settings[c[0].strip("`")] = (ns, action, "none" in c[4])
    intf, style_text, encoding = modules[binding]
    ns, action, unregistered = settings[intf]
    if not unregistered:
        raise Failure("%s registers its operations" % intf)
    style = "document" if style_text.startswith("document") else "rpc"
    types_ns = {"InvoiceCareServicesSoap": TEMPURI, "ISDM": "urn:U_ZAZ"}.get(intf)
    simple, contracts, arrays = {}, {}, {}
    for line in lines:
        c = cells(line) if line.startswith("| `") else []
        if intf == "InvoiceCareServicesSoap" and len(c) == 3 and "string type" in c[1]:
            simple[(types_ns, c[0].strip("`"))] = "string"
        if intf == "ISDM" and line.startswith("- `NFeStruct`:"):
            text = line.split("on the wire: ", 1)[1].rstrip(".")
            fields = plain_fields(text, lambda t: None)
            if len(fields) != 14:
                raise Failure("NFeStruct: %d fields read, 14 stated" % len(fields))
            contracts[(types_ns, "NFeStruct")] = {"class": "NFeStruct", "element": "",
                                                  "fields": fields}
        if intf == "ISDM" and line.startswith("- `NFeStructArray`:"):
            arrays[(types_ns, "NFeStructArray")] = {"class": "NFeStructArray",
                                                    "item": "NFeStruct", "item_ns": types_ns}
    known = {k[1]: k[0] for k in list(simple) + list(contracts) + list(arrays)}
    ops = []
    current = None
    for line in lines:
        m = re.match(r"^Operations of `(\w+)`", line)
        if m:
            current = m.group(1)
        c = cells(line) if line.startswith("|") else []
        if current != intf or not c or not c[0].isdigit():
            continue
        if int(c[0]) != len(ops) + 1:
            raise Failure("operation numbers out of order at %s" % c[1])
        params = []
        if len(c) == 3:  # every parameter a text, after the three the table names
            names = ["usuario", "senha", "codatm"] + ([] if c[2] == "none" else ticks(c[2]))
            m = re.match(r"^(\d+) parameters", c[2])
            if m and len(names) != 3 + int(m.group(1)):
                raise Failure("%s: %d parameters read" % (c[1], len(names) - 3))
            params = [{"name": n, "type": "string", "ns": None, "dir": "in"} for n in names]
            result = "string"
        else:
            for p in ([] if c[2] == "none" else split_top(c[2])):
                m = re.match(r"^`(\w+)` `?(\w+)`?(?: (in/out|out))?$", p)
                t = m.group(2)
                params.append({"name": m.group(1), "type": t, "ns": known.get(t),
                               "dir": {"in/out": "inout", "out": "out"}.get(m.group(3), "in")})
            result = c[3].strip("`")
        result = "(none)" if result == "none" else \
            ("%s|%s" % (known[result], result) if result in known else result)
        ops.append({"name": c[1].strip("`"), "params": params, "result": result})
    stated = {"InvoiceCareServicesSoap": 2, "ISDM": 9, "VisiLog_Rotas_PRO_WSSoap": 3,
              "ATMWebSvrPortType": 7}[intf]
    if len(ops) != stated:
        raise Failure("%s: %d operations read" % (intf, len(ops)))
    line = "interface %s ns=%s action=%s style=%s encoding=%s" % (intf, ns, action, style,
                                                                 encoding)
    write_expected(out_path, "binding " + binding,
                   [(line, [dict(o, registered=False) for o in ops])], contracts, arrays, {},
                   simple)


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    binding = argv[3] if len(argv) == 4 else "WSCargas"
    if binding not in ("WSCargas", "ApisulLogProd", "WSIntegracaoRavex") + SMALL and \
            binding not in FAMILY:
        raise Failure("no tables for the binding %s" % binding)
    with open(argv[1], encoding="utf-8") as f:
        secs = sections(f.read())
    if binding == "ApisulLogProd":
        smp_binding(secs, argv[2])
        return 0
    if binding == "WSIntegracaoRavex":
        ravex_binding(secs, argv[2])
        return 0
    if binding in SMALL:
        small_binding(secs, binding, argv[2])
        return 0
    index = Index(secs["9.120"])
    model = Model(index)
    envelopes, pages = parse_envelopes(model, secs["9.103"])
    carga = WCF + "Dominio.ObjetosDeValor.WebService.Carga"
    numbered = parse_contract_sections(
        model, secs, ["9.104", "9.105", "9.106", "9.107", "9.108", "9.109", "9.110", "9.111",
                      "9.112", "9.113", "9.114", "9.115"], {"9.104": carga, "9.105": carga})
    parse_enums(model, secs["9.116"])
    ops = parse_interface(model, secs["9.102"])

    # The counts the document states.
    kinds = {}
    for k in index.types.values():
        kinds[k] = kinds.get(k, 0) + 1
    checks = [
        ("envelopes", envelopes, 29), ("pages", pages, 9),
        ("contracts", len(model.contracts), kinds.get("contract")),
        ("contracts in the index", kinds.get("contract"), 234),
        ("arrays", len(model.arrays), 89), ("arrays in the index", kinds.get("array"), 89),
        ("enumerations", len(model.enums), 91),
        ("operations", len(ops), 101),
        ("parameter entries with results",
         sum(1 for o in ops for p in o["params"] if p["reg"] is not None) + len(ops), 187),
        ("unregistered parameters", sum(1 for o in ops for p in o["params"] if p["reg"] is None),
         71),
        ("field tables with a stated count", len(numbered), 2),
    ]
    for what, got, want in checks:
        if got != want:
            raise Failure("%s: %s read, %s stated" % (what, got, want))
    for key in index.types:
        if key not in model.contracts and key not in model.arrays and key not in model.enums:
            raise Failure("%s of %s has no table" % (key[1], key[0]))
    envelope_of = {o["result"] for o in ops}
    for r in envelope_of:
        if (WCF + "ZIV.WebService", r) not in model.contracts:
            raise Failure("result %s is no envelope" % r)
    if binding != "WSCargas":
        family_binding(secs, model, binding, argv[2])
        return 0

    write_expected(argv[2], "cargo-integration binding WSCargas",
                   [(document_interface("ICargas", TEMPURI + "ICargas/%operationName%"), ops)],
                   model.contracts, model.arrays, model.enums)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except Failure as error:
        sys.stderr.write("soapfixture: %s\n" % error)
        sys.exit(1)
