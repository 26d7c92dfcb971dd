#!/usr/bin/env python3
"""Generates the C++ types and registration of a SOAP binding, its WSDL and its XML schemas,
from one binding description (.soap file). The format is documented in docs/soap-descriptions.md.

    soapgen.py DESCRIPTION OUTDIR

writes OUTDIR/<binding>.h, OUTDIR/<binding>.cpp, OUTDIR/<binding>.wsdl (when the binding has an
interface) and OUTDIR/<binding>.xsd/<alias>.xsd, one schema per namespace that holds types, with
OUTDIR/<binding>.xsd/index.txt listing them. Only the Python standard library is used.
"""

import copy
import os
import re
import shlex
import sys
import unicodedata
from xml.sax.saxutils import escape, quoteattr

BUILTINS = {
    # wire type: (TTypeInfo, C++ value type, C++ parameter type, TSoapValue maker, value member)
    "string": ("TypeString", "QString", "const QString &", "FromText", "Text"),
    "int": ("TypeInt", "int", "int", "FromInteger", "Integer"),
    "short": ("TypeShort", "qint16", "qint16", "FromInteger", "Integer"),
    "unsignedByte": ("TypeUnsignedByte", "quint8", "quint8", "FromInteger", "Integer"),
    "long": ("TypeLong", "qint64", "qint64", "FromInteger", "Integer"),
    "double": ("TypeDouble", "double", "double", "FromFloat", "Float"),
    "boolean": ("TypeBoolean", "bool", "bool", "FromBoolean", "Boolean"),
    "dateTime": ("TypeDateTime", "TXSDateTime *", "TXSDateTime *", "FromObject", "Object"),
    "decimal": ("TypeDecimal", "TXSDecimal *", "TXSDecimal *", "FromObject", "Object"),
    "anyType": ("TypeAnyType", "QVariant", "const QVariant &", "FromVariant", "Variant"),
    # a byte stream, base64 text on the wire (an empty one travels as nil)
    "base64Binary": ("TypeBase64Binary", "QByteArray", "const QByteArray &", "FromBytes", "Bytes"),
    # an XML element held whole (a reference-counted XML document)
    "xml": ("TypeDocument", "std::shared_ptr<const orlex::soap::TXmlNode>",
            "const std::shared_ptr<const orlex::soap::TXmlNode> &", "FromDocument", "Document"),
}
OBJECT_BUILTINS = {"dateTime": "TXSDateTime", "decimal": "TXSDecimal"}
SIMPLE_KINDS = {"string": "String", "int": "Int", "short": "Short", "unsignedByte": "UnsignedByte",
                "long": "Long", "double": "Double", "boolean": "Boolean", "anyType": "AnyType",
                "base64Binary": "Bytes"}

WELL_KNOWN = {
    "tempuri": "http://tempuri.org/",
    "arrays": "http://schemas.microsoft.com/2003/10/Serialization/Arrays",
    "message": "http://schemas.microsoft.com/Message",
}
WCF_BASE = "http://schemas.datacontract.org/2004/07/"

CPP_RESERVED = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return
short signed sizeof static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
xor xor_eq emit signals slots foreach forever NULL TRUE FALSE EOF ERROR DELETE IN OUT
ClassTypeInfo StaticTypeInfo GetFieldValue SetFieldValue IsFieldStored ClassName
""".split())


class DescriptionError(Exception):
    pass


def cpp_ident(name):
    """A C++ identifier for a wire name: accents dropped, other odd characters to '_',
    reserved words and the runtime's member names get a trailing '_'."""
    plain = unicodedata.normalize("NFKD", name)
    plain = "".join(c for c in plain if not unicodedata.combining(c))
    plain = re.sub(r"[^A-Za-z0-9_]", "_", plain)
    if not plain or plain[0].isdigit():
        plain = "_" + plain
    if plain in CPP_RESERVED:
        plain += "_"
    return plain


def c_string(text):
    """A C string literal holding text in UTF-8, non-ASCII bytes as octal escapes."""
    out = []
    for byte in text.encode("utf-8"):
        ch = chr(byte)
        if ch in "\\\"":
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


class Namespace:
    def __init__(self, alias, uri):
        self.alias = alias
        self.uri = uri


class Type:
    def __init__(self, kind, xml_name, ns, line):
        self.kind = kind  # enum | array | contract
        self.xml_name = xml_name
        self.ns = ns
        self.line = line
        self.cls = None  # C++ class (type class for contracts)
        self.element = None  # element class of a contract
        self.values = []  # enum: (wire name, C++ name)
        self.item = None  # array: type reference text, then resolved
        self.single = False  # a contract with one class only (no element class)
        self.again = False  # a further class or array type under an XML name declared before
        self.base = None
        self.fields = []


class Field:
    def __init__(self, name, type_ref, flags, item, cpp, line):
        self.name = name
        self.type_ref = type_ref
        self.type = None
        self.flags = flags
        self.item = item
        self.cpp = cpp
        self.line = line


class Param:
    def __init__(self, name, type_ref, reg, ns, item, secret, line, direction="in"):
        self.name = name
        self.type_ref = type_ref
        self.type = None
        self.reg = reg  # None: not registered
        self.ns = ns
        self.item = item
        self.secret = secret
        self.direction = direction  # in | inout | out
        self.line = line


class Operation:
    def __init__(self, name, result_ref, attrs, line):
        self.name = name
        self.result_ref = result_ref
        self.result = None
        self.return_name = attrs.get("return")
        self.flags = attrs.get("flags")
        self.result_ns = attrs.get("resultns")
        self.params = []
        self.line = line


class Interface:
    def __init__(self, name, attrs, line):
        self.name = name
        self.ns = attrs.get("ns")
        self.encoding = attrs.get("encoding", "utf-8")
        self.action = attrs.get("action")
        self.style = attrs.get("style", "document")
        self.document = self.style == "document"
        self.http = self.style in ("httpget", "httppost")
        self.operations = []
        self.line = line


class Import:
    """`import FILE` with indented lines `ALIAS NAME[=CLASS[/ELEMENT]] ...`."""

    def __init__(self, path, at, line):
        self.path = path
        self.at = at  # where in the binding's types the copies stand
        self.line = line
        self.lines = []


class Binding:
    def __init__(self):
        self.imports = []
        self.name = None
        self.source = None
        self.units = 1  # source units the contract classes are spread over
        self.namespaces = {}
        self.types = []
        self.interfaces = []


def split_attrs(tokens, line):
    """name=value pairs and bare flags of a statement."""
    attrs, bare = {}, []
    for token in tokens:
        if "=" in token:
            key, value = token.split("=", 1)
            attrs[key] = value
        else:
            bare.append(token)
    return attrs, bare


FIELD_FLAGS = {"-": 0, "o": 1, "n": 4, "on": 5, "r": 128}
STYLES = ("document", "rpc", "httpget", "httppost")


def read_lines(path, included=False):
    """The description's lines as (file, number, text); an `include FILE` line stands for the
    lines of that file (relative to the including one), whose own binding line is left out."""
    out = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f.readlines(), 1):
            if raw.startswith("include "):
                target = raw.split(None, 1)[1].split("#", 1)[0].strip()
                if included:
                    raise DescriptionError("%s:%d: an included file includes no other" % (path, number))
                out += read_lines(os.path.join(os.path.dirname(path), target), True)
                continue
            if included and raw.startswith("binding "):
                continue
            out.append((path, number, raw))
    return out


def parse(path):
    binding = Binding()
    binding.source = path
    current = None  # the statement that indented lines belong to
    for source, number, raw in read_lines(path):
        # '#' starts a comment outside double quotes (a SOAPAction may hold one).
        try:
            tokens = shlex.split(raw, comments=True, posix=True)
        except ValueError as error:
            raise DescriptionError("%s:%d: %s" % (source, number, error))
        if not tokens:
            continue
        where = "%s:%d" % (source, number)
        indented = raw[0] in " \t"
        head = tokens[0]
        if not indented:
            current = None
            if head == "binding":
                binding.name = tokens[1]
                attrs, _ = split_attrs(tokens[2:], where)
                binding.units = int(attrs.get("units", "1"))
                if binding.units < 1:
                    raise DescriptionError(where + ": units must be 1 or more")
            elif head == "namespace":
                alias = tokens[1]
                if len(tokens) == 4 and tokens[2] == "wcf":
                    uri = WCF_BASE + tokens[3]
                elif len(tokens) == 3 and tokens[2] in WELL_KNOWN:
                    uri = WELL_KNOWN[tokens[2]]
                elif len(tokens) == 3:
                    uri = tokens[2]
                else:
                    raise DescriptionError(where + ": namespace ALIAS URI | wcf PATH | tempuri")
                binding.namespaces[alias] = Namespace(alias, uri)
            elif head in ("enum", "array", "contract", "simple"):
                attrs, bare = split_attrs(tokens[1:], where)
                if not bare or "ns" not in attrs:
                    raise DescriptionError(where + ": %s NAME ns=ALIAS [...]" % head)
                ns = binding.namespaces.get(attrs["ns"])
                if not ns:
                    raise DescriptionError(where + ": unknown namespace " + attrs["ns"])
                t = Type(head, bare[0], ns, where)
                t.cls = attrs.get("class")
                t.element = attrs.get("element")
                t.item = attrs.get("of")
                t.base = attrs.get("extends")
                t.single = "single" in bare[1:]
                t.again = "again" in bare[1:]
                if head != "contract" and t.single or len(bare) != 1 + t.single + t.again:
                    raise DescriptionError(where + ": %s NAME ns=ALIAS [...]" % head)
                binding.types.append(t)
                current = t
            elif head == "import":
                if len(tokens) != 2:
                    raise DescriptionError(where + ": import FILE")
                imp = Import(os.path.join(os.path.dirname(source), tokens[1]), len(binding.types),
                             where)
                import_namespaces(binding, imp)
                binding.imports.append(imp)
                current = imp
            elif head == "interface":
                attrs, bare = split_attrs(tokens[1:], where)
                intf = Interface(bare[0], attrs, where)
                if intf.style not in STYLES:
                    raise DescriptionError(where + ": style is one of " + ", ".join(STYLES))
                if intf.ns not in binding.namespaces:
                    raise DescriptionError(where + ": interface needs ns=ALIAS")
                binding.interfaces.append(intf)
                current = intf
            else:
                raise DescriptionError(where + ": unknown statement " + head)
            continue
        if current is None:
            raise DescriptionError(where + ": indented line outside a statement")
        if isinstance(current, Import):
            current.lines.append((tokens, where))
        elif isinstance(current, Type) and current.kind == "enum":
            for token in tokens:
                wire, _, cpp = token.partition("=")
                current.values.append((wire, cpp or cpp_ident(wire)))
        elif isinstance(current, Type) and current.kind == "contract" and head == "field":
            attrs, bare = split_attrs(tokens[1:], where)
            if len(bare) not in (2, 3):
                raise DescriptionError(where + ": field NAME TYPE [o|n|on] [item=NAME] [as=CPP]")
            flags = FIELD_FLAGS.get(bare[2] if len(bare) == 3 else "-")
            if flags is None:
                raise DescriptionError(where + ": field flags are o, n or on")
            current.fields.append(Field(bare[0], bare[1], flags, attrs.get("item"),
                                        attrs.get("as") or cpp_ident(bare[0]), where))
        elif isinstance(current, (Interface, Operation)) and head == "operation":
            intf = current if isinstance(current, Interface) else current.intf
            attrs, bare = split_attrs(tokens[1:], where)
            result = None
            if len(bare) == 3 and bare[1] == "->":
                result = bare[2]
            elif len(bare) != 1:
                raise DescriptionError(where + ": operation NAME [-> TYPE] [return=...]")
            op = Operation(bare[0], result, attrs, where)
            op.intf = intf
            intf.operations.append(op)
            current = op
        elif isinstance(current, Operation) and head == "param":
            attrs, bare = split_attrs(tokens[1:], where)
            secret = "secret" in bare
            directions = [b for b in bare if b in ("inout", "out")]
            bare = [b for b in bare if b not in ("secret", "inout", "out")]
            if len(bare) != 2 or len(directions) > 1:
                raise DescriptionError(where + ": param NAME TYPE [reg=FLAGS] [ns=ALIAS] "
                                       "[item=NAME] [inout|out] [secret]")
            reg = int(attrs["reg"]) if "reg" in attrs else None
            current.params.append(Param(bare[0], bare[1], reg, attrs.get("ns"),
                                        attrs.get("item"), secret, where,
                                        directions[0] if directions else "in"))
        else:
            raise DescriptionError(where + ": unexpected line in this statement")
    if not binding.name:
        raise DescriptionError(path + ": no binding statement")
    for imp in reversed(binding.imports):
        binding.types[imp.at:imp.at] = imported_types(binding, imp)
    resolve(binding)
    return binding


PARSED = {}  # the descriptions imported so far, by path: each is read once per run


def import_namespaces(binding, imp):
    """The other description's namespaces, usable from the import on under the same aliases."""
    path = os.path.abspath(imp.path)
    if path not in PARSED:
        PARSED[path] = parse(path)
    imp.other = PARSED[path]
    for alias, ns in imp.other.namespaces.items():
        mine = binding.namespaces.get(alias)
        if mine is None:
            binding.namespaces[alias] = Namespace(alias, ns.uri)
        elif mine.uri != ns.uri:
            raise DescriptionError("%s: namespace %s is %s in %s" % (imp.line, alias, ns.uri,
                                                                     imp.path))


def imported_types(binding, imp):
    """Copies of the types an import names, declared as in the other description: fields,
    values and items alike, their types named by XML name and namespace so that they resolve
    to this binding's own copies. Class names are the other binding's unless the import gives
    NAME=CLASS or NAME=CLASS/ELEMENT."""
    other = imp.other
    by_qname = {(t.ns.alias, t.xml_name): t for t in other.types if not t.again}

    def ref(t):
        return t if isinstance(t, str) else "%s@%s" % (t.xml_name, t.ns.alias)

    out = []
    for tokens, where in imp.lines:
        alias = tokens[0]
        if alias not in other.namespaces:
            raise DescriptionError("%s: %s declares no namespace %s" % (where, imp.path, alias))
        for token in tokens[1:]:
            name, _, classes = token.partition("=")
            src = by_qname.get((alias, name))
            if src is None:
                raise DescriptionError("%s: %s declares no %s in %s" % (where, imp.path, name,
                                                                        alias))
            t = Type(src.kind, src.xml_name, binding.namespaces[alias], where)
            cls, _, element = classes.partition("/")
            t.cls = cls or src.cls
            t.element = element or src.element
            t.single = src.single
            t.values = list(src.values)
            if src.kind in ("array", "simple"):
                t.item = ref(src.item)
            t.base = ref(src.base) if src.base else None
            t.fields = [Field(f.name, ref(f.type), f.flags, f.item, f.cpp, where)
                        for f in src.fields]
            out.append(t)
    return out


def resolve(binding):
    # Class names: the explicit ones first, then the default rule in declaration order.
    taken = set()
    for t in binding.types:
        for name in (t.cls, t.element):
            if name:
                if name in taken:
                    raise DescriptionError(t.line + ": class name %s used twice" % name)
                taken.add(name)

    def next_free(stem, start):
        n = start
        while "%s%d" % (stem, n) in taken:
            n += 1
        taken.add("%s%d" % (stem, n))
        return "%s%d" % (stem, n)

    def plain_or_free(stem):
        if stem not in taken:
            taken.add(stem)
            return stem
        return next_free(stem, 2)

    stem_of = lambda t: cpp_ident(t.xml_name)
    for t in binding.types:
        if t.kind == "contract":
            if not t.cls:
                t.cls = plain_or_free(stem_of(t)) if t.single else next_free(stem_of(t), 2)
            if not t.element and not t.single:
                t.element = plain_or_free(stem_of(t))
        elif not t.cls:
            t.cls = plain_or_free(stem_of(t))

    by_class = {t.cls: t for t in binding.types}
    # An element class stands for its contract under its own class name (a result or a
    # parameter may name it), where no type class or XML name of that name answers first.
    by_element = {}
    for t in binding.types:
        if t.kind == "contract" and t.element:
            element = copy.copy(t)
            element.cls, element.element = t.element, None
            by_element[t.element] = element
    by_qname = {}
    for t in binding.types:
        key = (t.ns.alias, t.xml_name)
        if t.again:
            if key not in by_qname or by_qname[key].kind != t.kind:
                raise DescriptionError(t.line + ": 'again' needs a %s %s declared before"
                                       % (t.kind, t.xml_name))
            continue
        if key in by_qname:
            raise DescriptionError(t.line + ": %s is declared twice in namespace %s"
                                   % (t.xml_name, t.ns.alias))
        by_qname[key] = t

    def lookup(ref, line, ns_alias=None):
        if ref in BUILTINS:
            return ref
        if "@" in ref:
            name, alias = ref.split("@", 1)
            t = by_qname.get((alias, name))
        else:
            t = by_class.get(ref)
            if t is None and ns_alias:
                t = by_qname.get((ns_alias, ref))
            if t is None:
                t = by_element.get(ref)
        if t is None:
            raise DescriptionError("%s: unknown type %s" % (line, ref))
        return t

    for t in binding.types:
        if t.kind == "simple":
            if t.item not in BUILTINS or t.item in OBJECT_BUILTINS:
                raise DescriptionError(t.line + ": simple NAME ns=ALIAS of=WIRE (a text or number type)")
            continue
        if t.kind == "array":
            ref = t.item
            if ref is None:
                if not t.xml_name.startswith("ArrayOf"):
                    raise DescriptionError(t.line + ": array needs of=TYPE")
                ref = t.xml_name[len("ArrayOf"):]
            t.item = lookup(ref, t.line, t.ns.alias)
            if isinstance(t.item, Type) and t.item.kind == "array":
                raise DescriptionError(t.line + ": arrays of arrays are not supported")
        elif t.kind == "contract":
            if t.base:
                t.base = lookup(t.base, t.line, t.ns.alias)
                if not isinstance(t.base, Type) or t.base.kind != "contract":
                    raise DescriptionError(t.line + ": extends needs a contract")
            names = set()
            for field in t.fields:
                field.type = lookup(field.type_ref, field.line, t.ns.alias)
                if field.cpp in names:
                    raise DescriptionError(field.line + ": field %s declared twice" % field.cpp)
                names.add(field.cpp)
        elif t.kind == "enum":
            if not t.values:
                raise DescriptionError(t.line + ": enumeration without values")
            cpp_names = [c for _, c in t.values]
            if len(set(cpp_names)) != len(cpp_names):
                raise DescriptionError(t.line + ": two values map to the same C++ name")
    for intf in binding.interfaces:
        for op in intf.operations:
            if op.result_ref:
                op.result = lookup(op.result_ref, op.line)
            for p in op.params:
                p.type = lookup(p.type_ref, p.line)
                if p.direction != "in" and intf.style != "rpc":
                    raise DescriptionError(p.line + ": in/out and out parameters need rpc style")
                if p.direction != "in" and (is_object(p.type) or array_of_objects(p.type)):
                    raise DescriptionError(p.line + ": in/out and out parameters hold values, "
                                           "not objects")
                if p.ns and p.ns not in binding.namespaces:
                    raise DescriptionError(p.line + ": unknown namespace " + p.ns)
            if op.result_ns and op.result_ns not in binding.namespaces:
                raise DescriptionError(op.line + ": unknown namespace " + op.result_ns)


# C++ ----------------------------------------------------------------------------------------

def q(binding, name):
    return "::%s::%s" % (binding.name, name)


def type_info_ref(binding, t):
    if isinstance(t, str):
        return "orlex::soap::" + BUILTINS[t][0]
    return q(binding, "TypeInfo_" + t.cls)


def base_of(t):
    """A simple type travels as its wire base."""
    return t.item if isinstance(t, Type) and t.kind == "simple" else t


def value_type(binding, t):
    """The C++ type of a field holding t."""
    t = base_of(t)
    if isinstance(t, str):
        return BUILTINS[t][1]
    if t.kind == "contract":
        return q(binding, t.cls) + " *"
    return q(binding, t.cls)


def is_object(t):
    t = base_of(t)
    return (isinstance(t, str) and t in OBJECT_BUILTINS) or \
        (isinstance(t, Type) and t.kind == "contract")


def object_class(binding, t):
    return OBJECT_BUILTINS[t] if isinstance(t, str) else q(binding, t.cls)


def is_scalar(t):
    t = base_of(t)
    if isinstance(t, str):
        return t in ("int", "short", "unsignedByte", "long", "double", "boolean")
    return t.kind == "enum"


def is_array(t):
    t = base_of(t)
    return isinstance(t, Type) and t.kind == "array"


def array_of_objects(t):
    return isinstance(t, Type) and t.kind == "array" and is_object(t.item)


def field_count(t):
    return len(t.fields) + (field_count(t.base) if t.base else 0)


def to_value(binding, t, expr):
    """A borrowing TSoapValue for a C++ expression of type t."""
    t = base_of(t)
    if isinstance(t, str):
        maker = BUILTINS[t][3]
        return "orlex::soap::TSoapValue::%s(%s)" % (maker, expr)
    if t.kind == "contract":
        return "orlex::soap::TSoapValue::FromObject(%s)" % expr
    if t.kind == "enum":
        return "orlex::soap::TSoapValue::FromEnum(int(%s))" % expr
    item = "item"
    return ("[&] { QList<orlex::soap::TSoapValue> items; for (const auto &item : %s) "
            "items.append(%s); return orlex::soap::TSoapValue::FromList(std::move(items)); }()"
            % (expr, to_value(binding, t.item, item)))


def from_value(binding, t, expr):
    """A C++ expression of type t taken from the owning TSoapValue expr (objects released)."""
    t = base_of(t)
    if isinstance(t, str):
        if t in OBJECT_BUILTINS:
            return "orlex::soap::TakeObject<%s>(%s)" % (OBJECT_BUILTINS[t], expr)
        member = BUILTINS[t][4]
        if t in ("short", "unsignedByte", "int"):
            return "%s(%s.%s)" % (BUILTINS[t][1], expr, member)
        return "%s.%s" % (expr, member)
    if t.kind == "contract":
        return "orlex::soap::TakeObject<%s>(%s)" % (q(binding, t.cls), expr)
    if t.kind == "enum":
        return "%s(%s.Ordinal)" % (q(binding, t.cls), expr)
    return ("[&] { %s list; for (auto &item : %s.Items) list.append(%s); return list; }()"
            % (q(binding, t.cls), expr, from_value(binding, t.item, "item")))


def param_type(binding, t):
    t = base_of(t)
    if isinstance(t, str):
        return BUILTINS[t][2]
    if t.kind == "contract":
        return q(binding, t.cls) + " *"
    if t.kind == "array":
        return "const %s &" % q(binding, t.cls)
    return q(binding, t.cls)


def param_decl(binding, p):
    """A parameter of the interface's method: in/out and out parameters by reference."""
    if p.direction == "in":
        return "%s %s" % (param_type(binding, p.type), cpp_ident(p.name))
    return "%s &%s" % (value_type(binding, p.type), cpp_ident(p.name))


DIRECTIONS = {"in": "pdIn", "inout": "pdInOut", "out": "pdOut"}


def result_type(binding, t):
    t = base_of(t)
    if t is None:
        return "void"
    if isinstance(t, str):
        if t in OBJECT_BUILTINS:
            return "std::unique_ptr<%s>" % OBJECT_BUILTINS[t]
        return BUILTINS[t][1]
    if t.kind == "contract":
        return "std::unique_ptr<%s>" % q(binding, t.cls)
    return q(binding, t.cls)


def ordered_contracts(binding):
    """Contracts with every base before the contracts that extend it."""
    done, out = set(), []

    def visit(t):
        if t.cls in done:
            return
        if t.base:
            visit(t.base)
        done.add(t.cls)
        out.append(t)

    for t in binding.types:
        if t.kind == "contract":
            visit(t)
    return out


def emit_header(binding, rel_source):
    b = binding
    out = []
    w = out.append
    w("// %s: the SOAP binding generated from %s by tools/soapgen.py." % (b.name, rel_source))
    w("// Do not edit: change the description and rebuild.")
    w("#pragma once")
    w("")
    w('#include "platform/net/soap/Remotable.h"')
    if b.interfaces:
        w('#include "platform/net/soap/SoapCaller.h"')
    w("")
    w("#include <QByteArray>")
    w("#include <QList>")
    w("#include <QString>")
    w("#include <QVariant>")
    w("")
    w("#include <memory>")
    w("")
    w("namespace %s {" % b.name)
    w("")
    for t in b.types:
        if t.kind == "simple":
            w("extern const orlex::soap::TTypeInfo TypeInfo_%s; // travels as %s" % (t.cls, t.item))
        if t.kind == "enum":
            w("enum class %s {" % t.cls)
            for _, cpp in t.values:
                w("    %s," % cpp)
            w("};")
            w("extern const orlex::soap::TTypeInfo TypeInfo_%s;" % t.cls)
    w("")
    for t in ordered_contracts(b):
        w("class %s;" % t.cls)
        if t.element:
            w("class %s;" % t.element)
    w("")
    for t in b.types:
        if t.kind == "array":
            item = value_type(b, t.item)
            w("using %s = QList<%s>;" % (t.cls, item))
            w("extern const orlex::soap::TTypeInfo TypeInfo_%s;" % t.cls)
    w("")
    for t in ordered_contracts(b):
        emit_class_decl(b, t, w)
    for intf in b.interfaces:
        w("class %s : public IInvokable {" % intf.name)
        w("public:")
        for op in intf.operations:
            params = ", ".join(param_decl(b, p) for p in op.params)
            w("    virtual %s %s(%s) = 0;" % (result_type(b, op.result), cpp_ident(op.name),
                                              params))
        w("};")
        w("extern const orlex::soap::TIntfInfo IntfInfo_%s;" % intf.name)
        w("// An implementation of %s that calls the service through caller, which must"
          % intf.name)
        w("// outlive it and be made for IntfInfo_%s." % intf.name)
        w("std::unique_ptr<%s> Get%s(TSoapCaller &caller);" % (intf.name, intf.name))
        w("")
    w("} // namespace %s" % b.name)
    w("")
    w("// Registers the binding's interfaces and types once; later calls return at once.")
    w("void Register%s();" % b.name)
    w("// Steps the run-once count back; nothing is unregistered.")
    w("void Finalize%s();" % b.name)
    return "\n".join(out) + "\n"


def emit_class_decl(b, t, w):
    base = t.base.cls if t.base else "TRemotable"
    w("class %s : public %s {" % (t.cls, base))
    w("public:")
    w("    static constexpr int InheritedFieldCount = %d;" % (field_count(t.base) if t.base else 0))
    w("    %s() = default;" % t.cls)
    if t.fields:
        w("    ~%s() override;" % t.cls)
    w("    static const orlex::soap::TTypeInfo &StaticTypeInfo();")
    w("    const orlex::soap::TTypeInfo &ClassTypeInfo() const override;")
    if t.fields:
        w("    orlex::soap::TSoapValue GetFieldValue(int index) const override;")
        w("    void SetFieldValue(int index, orlex::soap::TSoapValue &&value) override;")
        w("    bool IsFieldStored(int index) const override;")
        if any(is_array(f.type) for f in t.fields):
            w("    void AppendFieldItems(int index, orlex::soap::TSoapValue &&value) override;")
        w("")
    for f in t.fields:
        vt = value_type(b, f.type)
        optional = f.flags & 1
        if is_object(f.type):
            getter, arg = vt, vt
            body = "if (F%s != value) delete F%s; F%s = value;" % (f.cpp, f.cpp, f.cpp)
        elif array_of_objects(f.type):
            getter, arg = "const %s &" % vt, vt + " "
            body = "ReplaceItems(F%s, value);" % f.cpp
        elif is_scalar(f.type):
            getter, arg = vt + " ", vt + " "
            body = "F%s = value;" % f.cpp
        else:
            getter, arg = "const %s &" % vt, "const %s &" % vt
            body = "F%s = value;" % f.cpp
        if optional:
            body += " F%s_Specified = true;" % f.cpp
        w("    %s%s() const { return F%s; }" % (getter, f.cpp, f.cpp))
        if is_object(f.type) or array_of_objects(f.type):
            # Out of line: deleting the old objects needs their complete class.
            w("    void Set%s(%svalue);" % (f.cpp, arg))
        else:
            w("    void Set%s(%svalue) { %s }" % (f.cpp, arg, body))
        if optional:
            w("    bool %s_Specified() const { return F%s_Specified; }" % (f.cpp, f.cpp))
    w("")
    if t.fields:
        w("private:")
        if any(array_of_objects(f.type) for f in t.fields):
            w("    template <class TList> static void ReplaceItems(TList &slot, TList &value)")
            w("    {")
            w("        for (auto *item : slot)")
            w("            if (!value.contains(item))")
            w("                delete item;")
            w("        slot = std::move(value);")
            w("    }")
        for f in t.fields:
            vt = value_type(b, f.type)
            if vt.endswith("*"):
                w("    %sF%s = nullptr;" % (vt, f.cpp))
            else:
                w("    %s F%s{};" % (vt, f.cpp))
            if f.flags & 1:
                w("    bool F%s_Specified = false;" % f.cpp)
    w("};")
    w("extern const orlex::soap::TTypeInfo TypeInfo_%s;" % t.cls)
    w("")
    if not t.element:
        return
    w("class %s : public %s {" % (t.element, t.cls))
    w("public:")
    w("    static const orlex::soap::TTypeInfo &StaticTypeInfo();")
    w("    const orlex::soap::TTypeInfo &ClassTypeInfo() const override;")
    w("};")
    w("extern const orlex::soap::TTypeInfo TypeInfo_%s;" % t.element)
    w("")


def emit_field_dispatch(b, t, method, cases, w):
    """A contract's method taking a field's value by index: the base's fields to the base, the
    own ones by their case, the value freed of what the case did not take."""
    c = t.cls
    w("void %s::%s(int index, TSoapValue &&value)" % (c, method))
    w("{")
    w("    if (index < InheritedFieldCount) {")
    w("        %s::%s(index, std::move(value));" % (t.base.cls if t.base else "TRemotable", method))
    w("        return;")
    w("    }")
    w("    switch (index - InheritedFieldCount) {")
    for i, statement in cases:
        w("    case %d:" % i)
        w("        %s" % statement)
        w("        break;")
    w("    default:")
    w("        break;")
    w("    }")
    w("    FreeValue(value);")
    w("}")
    w("")


def source_prologue(b, rel_source, w):
    w("// Generated from %s by tools/soapgen.py; do not edit." % rel_source)
    w('#include "%s.h"' % os.path.join(os.path.dirname(rel_source), b.name))
    w("")
    w('#include "platform/net/soap/InvokeRegistry.h"')
    w('#include "platform/net/soap/TypeRegistry.h"')
    w("")
    w("using namespace orlex::soap;")
    w("")
    w("namespace %s {" % b.name)
    w("")


def class_units(b):
    """The contracts split into b.units runs of about the same number of fields, in order."""
    contracts = ordered_contracts(b)
    if b.units == 1:
        return [contracts]
    total = sum(len(t.fields) + 4 for t in contracts)
    units, current, size = [], [], 0
    for t in contracts:
        current.append(t)
        size += len(t.fields) + 4
        if size * b.units >= total * (len(units) + 1) and len(units) < b.units - 1:
            units.append(current)
            current = []
    units.append(current)
    while len(units) < b.units:
        units.append([])
    return units


def emit_sources(binding, rel_source):
    """The main unit (types other than contracts, interfaces, registration) and, with units
    above 1, one unit per run of contract classes: [(file suffix, text)]."""
    b = binding
    out = []
    w = out.append
    source_prologue(b, rel_source, w)
    for ns in b.namespaces.values():
        w("static const char *const Ns_%s = %s;" % (cpp_ident(ns.alias), c_string(ns.uri)))
    w("")
    for t in b.types:
        if t.kind == "enum":
            w("static const char *const Values_%s[] = {" % t.cls)
            for wire, _ in t.values:
                w("    %s," % c_string(wire))
            w("};")
            w("const TTypeInfo TypeInfo_%s{TTypeKind::Enum, %s, \"\", Values_%s, %d};"
              % (t.cls, c_string(t.cls), t.cls, len(t.values)))
        elif t.kind == "array":
            w("const TTypeInfo TypeInfo_%s{TTypeKind::Array, %s, \"\", nullptr, 0, &%s};"
              % (t.cls, c_string(t.cls), type_info_ref(b, t.item)))
        elif t.kind == "simple":
            w("const TTypeInfo TypeInfo_%s{TTypeKind::%s, %s, %s};"
              % (t.cls, SIMPLE_KINDS[t.item], c_string(t.cls), c_string(t.item)))
    w("")
    units = class_units(b)
    if b.units == 1:
        for t in units[0]:
            emit_class_def(b, t, w)
    for intf in b.interfaces:
        emit_interface(b, intf, w)
    w("} // namespace %s" % b.name)
    w("")
    emit_registration(b, w)
    result = [("", "\n".join(out) + "\n")]
    if b.units > 1:
        for n, contracts in enumerate(units, 1):
            out = []
            w = out.append
            source_prologue(b, rel_source, w)
            for t in contracts:
                emit_class_def(b, t, w)
            w("} // namespace %s" % b.name)
            result.append(("_%d" % n, "\n".join(out) + "\n"))
    return result


def emit_class_def(b, t, w):
    c = t.cls
    if t.fields:
        w("static const TFieldInfo Fields_%s[] = {" % c)
        for f in t.fields:
            w("    {%s, &%s, %d}," % (c_string(f.name), type_info_ref(b, f.type), f.flags))
        w("};")
    base = "&" + type_info_ref(b, t.base) if t.base else "nullptr"
    fields = ("Fields_%s, %d" % (c, len(t.fields))) if t.fields else "nullptr, 0"
    classes = [(c, base, fields)]
    if t.element:
        classes.append((t.element, "&TypeInfo_" + c, "nullptr, 0"))
    for cls, info_base, info_fields in classes:
        w("static TRemotable *Create_%s() { return new %s; }" % (cls, cls))
        w("const TTypeInfo TypeInfo_%s{TTypeKind::Class, %s, \"\", nullptr, 0, nullptr, %s, "
          "%s, &Create_%s};" % (cls, c_string(cls), info_base, info_fields, cls))
        w("const TTypeInfo &%s::StaticTypeInfo() { return TypeInfo_%s; }" % (cls, cls))
        w("const TTypeInfo &%s::ClassTypeInfo() const { return TypeInfo_%s; }" % (cls, cls))
    w("")
    if not t.fields:
        return
    for f in t.fields:
        if is_object(f.type):
            vt = value_type(b, f.type)
            w("void %s::Set%s(%svalue)" % (c, f.cpp, vt))
            w("{")
            w("    if (F%s != value)" % f.cpp)
            w("        delete F%s;" % f.cpp)
            w("    F%s = value;" % f.cpp)
            if f.flags & 1:
                w("    F%s_Specified = true;" % f.cpp)
            w("}")
            w("")
        elif array_of_objects(f.type):
            w("void %s::Set%s(%s value)" % (c, f.cpp, value_type(b, f.type)))
            w("{")
            w("    ReplaceItems(F%s, value);" % f.cpp)
            if f.flags & 1:
                w("    F%s_Specified = true;" % f.cpp)
            w("}")
            w("")
    # Destruction: arrays of objects in declaration order, item by item, then single objects.
    w("%s::~%s()" % (c, c))
    w("{")
    for f in t.fields:
        if array_of_objects(f.type):
            w("    for (auto &item : F%s) {" % f.cpp)
            w("        auto *object = item;")
            w("        item = nullptr;")
            w("        delete object;")
            w("    }")
            w("    F%s.clear();" % f.cpp)
    for f in t.fields:
        if is_object(f.type):
            w("    {")
            w("        auto *object = F%s;" % f.cpp)
            w("        F%s = nullptr;" % f.cpp)
            w("        delete object;")
            w("    }")
    w("}")
    w("")
    w("TSoapValue %s::GetFieldValue(int index) const" % c)
    w("{")
    w("    if (index < InheritedFieldCount)")
    w("        return %s::GetFieldValue(index);" % (t.base.cls if t.base else "TRemotable"))
    w("    switch (index - InheritedFieldCount) {")
    for i, f in enumerate(t.fields):
        w("    case %d:" % i)
        w("        return %s;" % to_value(b, f.type, "F" + f.cpp))
    w("    }")
    w("    return {};")
    w("}")
    w("")
    setters = [(i, "Set%s(%s);" % (f.cpp, from_value(b, f.type, "value")))
               for i, f in enumerate(t.fields)]
    emit_field_dispatch(b, t, "SetFieldValue", setters, w)
    if any(is_array(f.type) for f in t.fields):
        # The further pieces of a large array that an answer brings: appended to the field.
        appenders = [(i, "for (auto &item : value.Items)\n            F%s.append(%s);"
                      % (f.cpp, from_value(b, base_of(f.type).item, "item")))
                     for i, f in enumerate(t.fields) if is_array(f.type)]
        emit_field_dispatch(b, t, "AppendFieldItems", appenders, w)
    w("bool %s::IsFieldStored(int index) const" % c)
    w("{")
    w("    if (index < InheritedFieldCount)")
    w("        return %s::IsFieldStored(index);" % (t.base.cls if t.base else "TRemotable"))
    w("    switch (index - InheritedFieldCount) {")
    for i, f in enumerate(t.fields):
        if f.flags & 1:
            w("    case %d:" % i)
            w("        return F%s_Specified;" % f.cpp)
    w("    default:")
    w("        return true;")
    w("    }")
    w("}")
    w("")


def emit_interface(b, intf, w):
    n = intf.name
    for op in intf.operations:
        if op.params:
            w("static const TParamMeta Params_%s_%s[] = {" % (n, cpp_ident(op.name)))
            for p in op.params:
                w("    {%s, &%s, %s, %s}," % (c_string(p.name), type_info_ref(b, p.type),
                                              "true" if p.secret else "false",
                                              DIRECTIONS[p.direction]))
            w("};")
    w("static const TMethodMeta Methods_%s[] = {" % n)
    for op in intf.operations:
        params = ("Params_%s_%s, %d" % (n, cpp_ident(op.name), len(op.params))) \
            if op.params else "nullptr, 0"
        result = "&" + type_info_ref(b, op.result) if op.result else "nullptr"
        w("    {%s, %s, %s}," % (c_string(op.name), params, result))
    w("};")
    binding = {"httpget": "ibHttpGet", "httppost": "ibHttpPost"}.get(intf.style, "ibSoap")
    w("const TIntfInfo IntfInfo_%s{%s, %s, Methods_%s, %d, %s};"
      % (n, c_string(n), c_string(b.name), n, len(intf.operations), binding))
    w("")
    w("namespace {")
    w("class %sProxy : public %s {" % (n, n))
    w("public:")
    w("    explicit %sProxy(TSoapCaller &caller) : FCaller(caller) {}" % n)
    for op in intf.operations:
        params = ", ".join(param_decl(b, p) for p in op.params)
        w("    %s %s(%s) override" % (result_type(b, op.result), cpp_ident(op.name), params))
        w("    {")
        args = ", ".join(to_value(b, p.type, cpp_ident(p.name)) for p in op.params)
        outs = [(i, p) for i, p in enumerate(op.params) if p.direction != "in"]
        if outs:
            # What the answer carries back; a parameter it lacks keeps its value.
            w("        QList<TSoapValue> outs;")
            w("        TSoapValue result = FCaller.Invoke(%s, {%s}, &outs);"
              % (c_string(op.name), args))
            for i, p in outs:
                w("        if (outs[%d].Kind != TSoapValue::TKind::Empty)" % i)
                w("            %s = %s;" % (cpp_ident(p.name), from_value(b, p.type,
                                                                     "outs[%d]" % i)))
        else:
            w("        TSoapValue result = FCaller.Invoke(%s, {%s});" % (c_string(op.name), args))
        if op.result is None:
            w("        FreeValue(result);")
        elif is_object(op.result):
            w("        return %s(%s);" % (result_type(b, op.result),
                                           from_value(b, op.result, "result")))
        else:
            w("        return %s;" % from_value(b, op.result, "result"))
        w("    }")
    w("")
    w("private:")
    w("    TSoapCaller &FCaller;")
    w("};")
    w("} // namespace")
    w("")
    w("std::unique_ptr<%s> Get%s(TSoapCaller &caller)" % (n, n))
    w("{")
    w("    return std::make_unique<%sProxy>(caller);" % n)
    w("}")
    w("")


def option_text(pairs):
    return "[" + ", ".join('%s="%s"' % (k, v) for k, v in pairs) + "]" if pairs else ""


def emit_registration(b, w):
    """The registration routine, as two tables of steps run in order (a table compiles far
    lighter than a call per step). Its names live in a namespace of the binding's own, so that
    the units of several bindings can be compiled as one."""
    steps_ns = "%sRegistration" % b.name
    w("namespace %s {" % steps_ns)
    w("namespace {")
    w("int RegisterCount = 0;")
    w("")
    w("// One call of the invokable registry: 0 method info, 1 parameter info.")
    w("struct TIntfStep {")
    w("    int Call;")
    w("    const TIntfInfo *Intf;")
    w("    const char *Method;")
    w("    const char *Param;")
    w("    const char *Options;")
    w("    int Flags;")
    w("};")
    w("// One call of the type registry: 0 XSInfo, 1 XSClass, 2 external field name.")
    w("struct TTypeStep {")
    w("    int Call;")
    w("    const TTypeInfo *Type;")
    w("    const char *Ns;")
    w("    const char *Name;")
    w("    const char *Ext;")
    w("};")
    steps = []
    for intf in b.interfaces:
        info = "&%s::IntfInfo_%s" % (b.name, intf.name)
        for op in intf.operations:
            if op.return_name is None and op.flags is None:
                continue
            text = option_text([("ReturnName", op.return_name)] if op.return_name else [])
            steps.append("{0, %s, %s, nullptr, %s, %s}" % (info, c_string(op.name),
                                                          c_string(text), op.flags or "0"))
            for p in op.params:
                if p.reg is None:
                    continue
                pairs = []
                if p.ns:
                    pairs.append(("Namespace", b.namespaces[p.ns].uri))
                if p.item:
                    pairs.append(("ArrayItemName", p.item))
                steps.append("{1, %s, %s, %s, %s, %d}" % (info, c_string(op.name),
                                                          c_string(p.name),
                                                          c_string(option_text(pairs)), p.reg))
            if op.return_name and op.result_ns:
                text = option_text([("Namespace", b.namespaces[op.result_ns].uri)])
                steps.append("{1, %s, %s, %s, %s, 4}" % (info, c_string(op.name),
                                                         c_string(op.return_name),
                                                         c_string(text)))
    if steps:
        w("const TIntfStep IntfSteps[] = {")
        for step in steps:
            w("    %s," % step)
        w("};")
    types = []
    for t in b.types:
        ns = "%s::Ns_%s" % (b.name, cpp_ident(t.ns.alias))
        ext = c_string(t.xml_name) if t.xml_name != t.cls else "\"\""
        if t.kind in ("enum", "array", "simple"):
            types.append("{0, &%s::TypeInfo_%s, %s, %s, %s}" % (b.name, t.cls, ns, c_string(t.cls), ext))
            continue
        types.append("{1, &%s::TypeInfo_%s, %s, %s, %s}" % (b.name, t.cls, ns, c_string(t.cls), ext))
        for f in t.fields:
            if f.item:
                types.append("{2, &%s::TypeInfo_%s, nullptr, %s, %s}"
                             % (b.name, t.cls, c_string(f.name),
                                c_string(option_text([("ArrayItemName", f.item)]))))
        if not t.element:
            continue
        ext = c_string(t.xml_name) if t.xml_name != t.element else "\"\""
        types.append("{1, &%s::TypeInfo_%s, %s, %s, %s}" % (b.name, t.element, ns, c_string(t.element),
                                                        ext))
    if types:
        w("const TTypeStep TypeSteps[] = {")
        for step in types:
            w("    %s," % step)
        w("};")
    w("} // namespace")
    w("} // namespace %s" % steps_ns)
    w("")
    w("void Register%s()" % b.name)
    w("{")
    w("    using namespace %s;" % b.name)
    w("    using namespace %s;" % steps_ns)
    w("    if (RegisterCount++ > 0)")
    w("        return;")
    for intf in b.interfaces:
        info = "IntfInfo_%s" % intf.name
        w("    InvRegistry().RegisterInterface(%s, QString::fromUtf8(Ns_%s), %s, QString(), "
          "QString());" % (info, cpp_ident(intf.ns), c_string(intf.encoding)))
        if intf.action is not None:
            w("    InvRegistry().RegisterDefaultSOAPAction(%s, QString::fromUtf8(%s));"
              % (info, c_string(intf.action)))
        if intf.document:
            w("    InvRegistry().RegisterInvokeOptions(%s, ioDocument);" % info)
    if steps:
        w("    for (const TIntfStep &step : IntfSteps) {")
        w("        if (step.Call == 0)")
        w("            InvRegistry().RegisterMethodInfo(*step.Intf, QString::fromUtf8(step.Method),")
        w("                                             QString(), QString::fromUtf8(step.Options),")
        w("                                             step.Flags);")
        w("        else")
        w("            InvRegistry().RegisterParamInfo(*step.Intf, QString::fromUtf8(step.Method),")
        w("                                            QString::fromUtf8(step.Param), QString(),")
        w("                                            QString::fromUtf8(step.Options), step.Flags);")
        w("    }")
    if types:
        w("    for (const TTypeStep &step : TypeSteps) {")
        w("        if (step.Call == 0)")
        w("            RemTypeRegistry().RegisterXSInfo(*step.Type, QString::fromUtf8(step.Ns),")
        w("                                             QString::fromUtf8(step.Name),")
        w("                                             QString::fromUtf8(step.Ext));")
        w("        else if (step.Call == 1)")
        w("            RemTypeRegistry().RegisterXSClass(*step.Type, QString::fromUtf8(step.Ns),")
        w("                                              QString::fromUtf8(step.Name),")
        w("                                              QString::fromUtf8(step.Ext), false, ocDefault);")
        w("        else")
        w("            RemTypeRegistry().RegisterExternalPropName(*step.Type, QString::fromUtf8(step.Name),")
        w("                                                       QString::fromUtf8(step.Ext));")
        w("    }")
    w("}")
    w("")
    w("void Finalize%s()" % b.name)
    w("{")
    w("    if (%s::RegisterCount > 0)" % steps_ns)
    w("        --%s::RegisterCount;" % steps_ns)
    w("}")


# WSDL and XSD -------------------------------------------------------------------------------

XSD = "http://www.w3.org/2001/XMLSchema"


def xsd_type(b, t, prefix_of):
    if isinstance(t, str):
        return "xsd:" + t
    return "%s:%s" % (prefix_of(t.ns), t.xml_name)


def item_name(t):
    return t.item if isinstance(t.item, str) else t.item.xml_name


def schema_body(b, ns, w, prefix_of, locations):
    """The declarations of one namespace's schema (without the schema element)."""
    used = set()

    def use(t):
        if isinstance(t, Type) and t.ns is not ns:
            used.add(t.ns.alias)

    types = [t for t in b.types if t.ns is ns and not t.again]
    body = []
    for t in types:
        if t.kind == "simple":
            body.append('  <xsd:simpleType name=%s>' % quoteattr(t.xml_name))
            body.append('    <xsd:restriction base="xsd:%s"/>' % t.item)
            body.append('  </xsd:simpleType>')
            body.append('  <xsd:element name=%s type="%s"/>'
                        % (quoteattr(t.xml_name), xsd_type(b, t, prefix_of)))
            continue
        if t.kind == "enum":
            body.append('  <xsd:simpleType name=%s>' % quoteattr(t.xml_name))
            body.append('    <xsd:restriction base="xsd:string">')
            for wire, _ in t.values:
                body.append('      <xsd:enumeration value=%s/>' % quoteattr(wire))
            body.append('    </xsd:restriction>')
            body.append('  </xsd:simpleType>')
            body.append('  <xsd:element name=%s type="%s"/>'
                        % (quoteattr(t.xml_name), xsd_type(b, t, prefix_of)))
        elif t.kind == "array":
            use(t.item)
            nillable = "" if isinstance(t.item, Type) and t.item.kind == "enum" else \
                ' nillable="true"'
            # Items of an rpc binding's arrays travel as "item" (the SOAP encoding's default).
            rpc = b.interfaces and all(i.style == "rpc" for i in b.interfaces)
            body.append('  <xsd:complexType name=%s>' % quoteattr(t.xml_name))
            body.append('    <xsd:sequence>')
            body.append('      <xsd:element name=%s type="%s" minOccurs="0" '
                        'maxOccurs="unbounded"%s/>'
                        % (quoteattr("item" if rpc else item_name(t)),
                           xsd_type(b, t.item, prefix_of), nillable))
            body.append('    </xsd:sequence>')
            body.append('  </xsd:complexType>')
            body.append('  <xsd:element name=%s type="%s" nillable="true"/>'
                        % (quoteattr(t.xml_name), xsd_type(b, t, prefix_of)))
        else:
            body.append('  <xsd:complexType name=%s>' % quoteattr(t.xml_name))
            indent = "    "
            if t.base:
                use(t.base)
                body.append('    <xsd:complexContent mixed="false">')
                body.append('      <xsd:extension base="%s">' % xsd_type(b, t.base, prefix_of))
                indent = "        "
            body.append(indent + '<xsd:sequence>')
            for f in t.fields:
                use(f.type)
                if f.type == "xml":
                    # An element reference held whole: the dataset's schema element.
                    body.append(indent + '  <xsd:any namespace="%s" processContents="skip" '
                                'minOccurs="0"/>' % XSD)
                    continue
                attrs = ""
                if f.flags & 1:
                    attrs += ' minOccurs="0"'
                if f.flags & 4 or (is_object(f.type) and not f.flags & 1):
                    attrs += ' nillable="true"'
                if isinstance(f.type, Type) and f.type.kind == "array" and f.item and \
                        f.item != item_name(f.type):
                    raise DescriptionError(f.line + ": item name %s differs from the array's %s"
                                           % (f.item, item_name(f.type)))
                body.append(indent + '  <xsd:element name=%s type="%s"%s/>'
                            % (quoteattr(f.name), xsd_type(b, f.type, prefix_of), attrs))
            body.append(indent + '</xsd:sequence>')
            if t.base:
                body.append('      </xsd:extension>')
                body.append('    </xsd:complexContent>')
            body.append('  </xsd:complexType>')
            body.append('  <xsd:element name=%s type="%s" nillable="true"/>'
                        % (quoteattr(t.xml_name), xsd_type(b, t, prefix_of)))
    # A type's global element gives way to an operation's element of the same name (the
    # operation sgrRetornaReservasCliente and the contract of that name).
    operations = {n for i in b.interfaces if i.document and i.ns == ns.alias
                  for op in i.operations for n in (op.name, op.name + "Response")}
    body = [line for line in body
            if not any(line.startswith('  <xsd:element name=%s ' % quoteattr(n))
                       for n in operations)]
    return used, body


def write_schema(b, ns, prefix_of, standalone, extra=None):
    used, body = schema_body(b, ns, None, prefix_of, None)
    extra_used, extra_body = extra if extra else (set(), [])
    used |= extra_used
    lines = []
    decls = "".join(' xmlns:%s=%s' % (a, quoteattr(b.namespaces[a].uri))
                    for a in sorted(used | {ns.alias}))
    lines.append('<xsd:schema xmlns:xsd="%s"%s targetNamespace=%s elementFormDefault="qualified">'
                 % (XSD, decls, quoteattr(ns.uri)))
    for alias in sorted(used):
        location = ' schemaLocation="%s.xsd"' % alias if standalone else ""
        lines.append('  <xsd:import namespace=%s%s/>' % (quoteattr(b.namespaces[alias].uri),
                                                         location))
    lines += extra_body + body
    lines.append('</xsd:schema>')
    return lines


def operation_elements(b, intf, prefix_of):
    used, body = set(), []
    for op in intf.operations:
        body.append('  <xsd:element name=%s>' % quoteattr(op.name))
        body.append('    <xsd:complexType>')
        body.append('      <xsd:sequence>')
        for p in op.params:
            if isinstance(p.type, Type):
                used.add(p.type.ns.alias)
            # An empty byte stream travels as nil, whatever the parameter's flags.
            nillable = ' nillable="true"' if (p.reg or 0) & 4 or base_of(p.type) == "base64Binary" \
                else ""
            body.append('        <xsd:element name=%s type="%s" minOccurs="0"%s/>'
                        % (quoteattr(p.name), xsd_type(b, p.type, prefix_of), nillable))
        body.append('      </xsd:sequence>')
        body.append('    </xsd:complexType>')
        body.append('  </xsd:element>')
        body.append('  <xsd:element name=%s>' % quoteattr(op.name + "Response"))
        body.append('    <xsd:complexType>')
        body.append('      <xsd:sequence>')
        if op.result:
            if isinstance(op.result, Type):
                used.add(op.result.ns.alias)
            body.append('        <xsd:element name=%s type="%s" minOccurs="0" nillable="true"/>'
                        % (quoteattr(op.return_name or op.name + "Result"),
                           xsd_type(b, op.result, prefix_of)))
        body.append('      </xsd:sequence>')
        body.append('    </xsd:complexType>')
        body.append('  </xsd:element>')
    used.discard(intf.ns)
    return used, body


def emit_wsdl(b):
    prefix_of = lambda ns: ns.alias
    intf0 = b.interfaces[0]
    tns = b.namespaces[intf0.ns]
    out = ['<?xml version="1.0" encoding="utf-8"?>']
    decls = "".join(' xmlns:%s=%s' % (a, quoteattr(n.uri)) for a, n in b.namespaces.items())
    if any(i.http for i in b.interfaces):
        decls += (' xmlns:http="http://schemas.xmlsoap.org/wsdl/http/" '
                  'xmlns:mime="http://schemas.xmlsoap.org/wsdl/mime/"')
    out.append('<wsdl:definitions xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/" '
               'xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:xsd="%s"%s '
               'name=%s targetNamespace=%s>' % (XSD, decls, quoteattr(b.name), quoteattr(tns.uri)))
    out.append('<wsdl:types>')
    op_ns = {b.namespaces[i.ns].alias for i in b.interfaces}
    for ns in b.namespaces.values():
        extra = None
        if ns.alias in op_ns:
            used, body = set(), []
            for intf in b.interfaces:
                if intf.ns == ns.alias and intf.document:
                    u, bd = operation_elements(b, intf, prefix_of)
                    used |= u
                    body += bd
            extra = (used, body)
        if extra or any(t.ns is ns for t in b.types):
            out += write_schema(b, ns, prefix_of, False, extra)
    out.append('</wsdl:types>')
    encoded = ' use="encoded" encodingStyle="http://schemas.xmlsoap.org/soap/encoding/"'
    for intf in b.interfaces:
        for op in intf.operations:
            request = intf.name + "_" + op.name + "Request"
            response = intf.name + "_" + op.name + "Response"
            if intf.http:
                # Every parameter a text part; the answer is the result's element alone.
                parts = "".join('<wsdl:part name=%s type="%s"/>'
                                % (quoteattr(p.name), xsd_type(b, p.type, prefix_of))
                                for p in op.params)
                out.append('<wsdl:message name=%s>%s</wsdl:message>' % (quoteattr(request), parts))
                result = ('<wsdl:part name="Body" element="%s"/>'
                          % xsd_type(b, op.result, prefix_of)) if op.result else ""
                out.append('<wsdl:message name=%s>%s</wsdl:message>'
                           % (quoteattr(response), result))
                continue
            if intf.document:
                for message, element in ((request, op.name), (response, op.name + "Response")):
                    out.append('<wsdl:message name=%s><wsdl:part name="parameters" '
                               'element="%s:%s"/></wsdl:message>'
                               % (quoteattr(message), intf.ns, element))
                continue
            # rpc: one part per parameter, typed; in/out parameters in both messages, out
            # parameters in the response only, after the result.
            part = lambda name, t: '<wsdl:part name=%s type="%s"/>' % (
                quoteattr(name), xsd_type(b, t, prefix_of))
            parts = "".join(part(p.name, p.type) for p in op.params if p.direction != "out")
            out.append('<wsdl:message name=%s>%s</wsdl:message>' % (quoteattr(request), parts))
            result = part(op.return_name or "return", op.result) if op.result else ""
            result += "".join(part(p.name, p.type) for p in op.params if p.direction != "in")
            out.append('<wsdl:message name=%s>%s</wsdl:message>' % (quoteattr(response), result))
    for intf in b.interfaces:
        if intf.http:
            emit_http_binding(b, intf, tns, out)
            continue
        style = "document" if intf.document else "rpc"
        body = '<soap:body use="literal"/>' if intf.document else \
            '<soap:body%s namespace=%s/>' % (encoded, quoteattr(b.namespaces[intf.ns].uri))
        emit_port_type(intf, tns, out)
        out.append('<wsdl:binding name=%s type="%s:%s">'
                   % (quoteattr(intf.name + "Binding"), tns.alias, intf.name))
        out.append('  <soap:binding style="%s" transport="http://schemas.xmlsoap.org/soap/http"/>'
                   % style)
        for op in intf.operations:
            action = (intf.action or "").replace("%operationName%", op.name) \
                if intf.action is not None else b.namespaces[intf.ns].uri + "#" + op.name
            out.append('  <wsdl:operation name=%s><soap:operation soapAction=%s style="%s"/>'
                       '<wsdl:input>%s</wsdl:input><wsdl:output>%s</wsdl:output></wsdl:operation>'
                       % (quoteattr(op.name), quoteattr(action), style, body, body))
        out.append('</wsdl:binding>')
    for intf in b.interfaces:
        out.append('<wsdl:service name=%s><wsdl:port name=%s binding="%s:%s">'
                   '<%s:address location="http://127.0.0.1/%s"/></wsdl:port></wsdl:service>'
                   % (quoteattr(intf.name + "Service"), quoteattr(intf.name + "Port"),
                      tns.alias, intf.name + "Binding", "http" if intf.http else "soap",
                      intf.name))
    out.append('</wsdl:definitions>')
    return "\n".join(out) + "\n"


def emit_port_type(intf, tns, out):
    out.append('<wsdl:portType name=%s>' % quoteattr(intf.name))
    for op in intf.operations:
        out.append('  <wsdl:operation name=%s><wsdl:input message="%s:%s"/>'
                   '<wsdl:output message="%s:%s"/></wsdl:operation>'
                   % (quoteattr(op.name), tns.alias, intf.name + "_" + op.name + "Request",
                      tns.alias, intf.name + "_" + op.name + "Response"))
    out.append('</wsdl:portType>')


def emit_http_binding(b, intf, tns, out):
    """The port type and binding of a plain HTTP GET or POST interface: each operation at the
    address's path followed by its name, the parameters form-encoded, the answer plain XML."""
    emit_port_type(intf, tns, out)
    get = intf.style == "httpget"
    out.append('<wsdl:binding name=%s type="%s:%s"><http:binding verb="%s"/>'
               % (quoteattr(intf.name + "Binding"), tns.alias, intf.name,
                  "GET" if get else "POST"))
    form = '<http:urlEncoded/>' if get else \
        '<mime:content type="application/x-www-form-urlencoded"/>'
    for op in intf.operations:
        output = '<mime:mimeXml part="Body"/>' if op.result else ''
        out.append('  <wsdl:operation name=%s><http:operation location=%s/>'
                   '<wsdl:input>%s</wsdl:input><wsdl:output>%s</wsdl:output></wsdl:operation>'
                   % (quoteattr(op.name), quoteattr("/" + op.name), form, output))
    out.append('</wsdl:binding>')


def write_if_changed(path, text):
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, outdir = argv[1], argv[2]
    try:
        binding = parse(source)
    except DescriptionError as error:
        sys.stderr.write("soapgen: %s\n" % error)
        return 1
    # The description's path from the repository root names the generated header.
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    rel = os.path.relpath(os.path.abspath(source), root)
    os.makedirs(outdir, exist_ok=True)
    try:
        write_if_changed(os.path.join(outdir, binding.name + ".h"), emit_header(binding, rel))
        for suffix, text in emit_sources(binding, rel):
            write_if_changed(os.path.join(outdir, binding.name + suffix + ".cpp"), text)
        wsdl_path = os.path.join(outdir, binding.name + ".wsdl")
        write_if_changed(wsdl_path, emit_wsdl(binding) if binding.interfaces else
                         "<!-- %s declares no interface -->\n" % binding.name)
        xsd_dir = os.path.join(outdir, binding.name + ".xsd")
        os.makedirs(xsd_dir, exist_ok=True)
        index = []
        for ns in binding.namespaces.values():
            if any(t.ns is ns for t in binding.types):
                lines = ['<?xml version="1.0" encoding="utf-8"?>']
                lines += write_schema(binding, ns, lambda n: n.alias, True)
                write_if_changed(os.path.join(xsd_dir, ns.alias + ".xsd"), "\n".join(lines) + "\n")
                index.append("%s %s" % (ns.alias, ns.uri))
        write_if_changed(os.path.join(xsd_dir, "index.txt"), "\n".join(index) + "\n")
    except DescriptionError as error:
        sys.stderr.write("soapgen: %s\n" % error)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
