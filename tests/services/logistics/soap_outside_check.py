#!/usr/bin/python3
"""The binding's requests and responses against SOAP stacks no one here wrote.

    soap_outside_check.py TOOL WSDL CASES.json RESPONSES_DIR

- xmllint validates the body of every request the runtime writes for the cases against the
  schemas of the generated WSDL (extracted from it into files that import each other);
- python3's zeep loads the same WSDL and builds its own request for each case; the two bodies
  must be equal after canonicalisation (names and namespaces resolved, prefixes dropped,
  attributes sorted, text trimmed);
- zeep and the runtime read the same response fixtures, and must give the same values.

The cases name the interface and, where the WSDL has several, the zeep service and port. Rpc
requests with SOAP encoding are compared with zeep's leaving the xsi:type attributes aside
(zeep writes none), and every part of the runtime's must carry one; the plain HTTP GET and POST
bindings compare the form's name and value pairs and the operation's path with zeep's. Schema
validation applies to the document-style requests.

Exit 0 when everything matches, 1 on a difference, 77 when zeep or xmllint is missing (CTest
reports a skip; on CI, where tools/deps installs them, the test fails instead).
"""

import base64
import datetime
import decimal
import json
import os
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

XSD = "http://www.w3.org/2001/XMLSchema"
XSI = "http://www.w3.org/2001/XMLSchema-instance"
SOAP = "http://schemas.xmlsoap.org/soap/envelope/"

try:
    import isodate
    from lxml import etree
    import zeep
    from zeep import xsd
    from zeep.helpers import serialize_object
    from zeep.xsd.types.builtins import Base64Binary
except ImportError as error:
    if os.environ.get("CI") == "true":
        print("zeep is not installed: %s" % error)
        sys.exit(1)
    print("skipped: zeep is not installed (python3-zeep, tools/deps installs it)")
    sys.exit(77)


def canonical(element):
    """A comparable form of an element tree."""
    attrs = []
    for key, value in sorted(element.attrib.items()):
        if key == "{%s}type" % XSI and ":" in value:
            prefix, local = value.split(":", 1)
            value = "{%s}%s" % (element.nsmap.get(prefix), local)
        attrs.append((key, value))
    text = (element.text or "").strip()
    return (element.tag, tuple(attrs), text, tuple(canonical(c) for c in element
                                                   if isinstance(c.tag, str)))


def first_body_child(envelope):
    body = envelope.find("{%s}Body" % SOAP)
    return [c for c in body if isinstance(c.tag, str)][0]


def extract_schemas(wsdl_path, folder):
    """The WSDL's inline schemas as files; each import points at the file of its namespace."""
    tree = etree.parse(wsdl_path)
    schemas = tree.findall(".//{%s}schema" % XSD)
    files = {}
    for i, schema in enumerate(schemas):
        files[schema.get("targetNamespace")] = os.path.join(folder, "schema%d.xsd" % i)
    for schema in schemas:
        for imp in schema.findall("{%s}import" % XSD):
            imp.set("schemaLocation", os.path.basename(files[imp.get("namespace")]))
        # The schema stands alone: the prefixes in scope at the WSDL go with it.
        standalone = etree.fromstring(etree.tostring(schema))
        with open(files[schema.get("targetNamespace")], "wb") as f:
            f.write(etree.tostring(standalone, xml_declaration=True, encoding="utf-8"))
    return files


def zeep_value(xsd_type, value):
    """A case value (JSON) in the forms zeep takes."""
    if value is None:
        return xsd.Nil
    if isinstance(xsd_type, xsd.ComplexType):
        elements = xsd_type.elements
        if isinstance(value, list):
            (name, element), = elements
            return {name: [zeep_value(element.type, v) for v in value]}
        by_name = dict(elements)
        return {k: zeep_value(by_name[k].type, v) for k, v in value.items()}
    name = getattr(xsd_type, "name", None)
    if isinstance(xsd_type, Base64Binary):
        return base64.b64decode(value)  # a byte stream: the case gives its base64 text
    if name == "decimal":
        return decimal.Decimal(value)
    if name == "dateTime":
        return isodate.parse_datetime(value)
    return value


def plain(value):
    """zeep's result as plain JSON values, arrays unwrapped and absent or nil members dropped."""
    if isinstance(value, dict):
        if len(value) == 1 and isinstance(next(iter(value.values())), list):
            return [plain(v) for v in next(iter(value.values()))]
        return {k: plain(v) for k, v in value.items() if v is not None}
    if isinstance(value, list):
        return [plain(v) for v in value]
    if isinstance(value, decimal.Decimal):
        return str(value)
    if isinstance(value, datetime.datetime):
        return value.isoformat()
    if isinstance(value, bytes):
        return base64.b64encode(value).decode("ascii") if value else None
    return value


def untyped(element):
    """A copy without xsi:type attributes (rpc requests: zeep writes none)."""
    copy = etree.fromstring(etree.tostring(element))
    for node in copy.iter():
        node.attrib.pop("{%s}type" % XSI, None)
        node.attrib.pop("{http://schemas.xmlsoap.org/soap/encoding/}arrayType", None)
    return copy


def untyped_parts(body):
    """The parts of an rpc request that carry neither xsi:type nor xsi:nil."""
    return [c.tag for c in body if isinstance(c.tag, str) and "{%s}type" % XSI not in c.attrib
            and "{%s}nil" % XSI not in c.attrib]


class Reply:
    """What zeep's plain HTTP bindings read an answer from."""

    def __init__(self, content):
        self.content = content
        self.status_code = 200


def drop_nulls(value):
    if isinstance(value, dict):
        return {k: drop_nulls(v) for k, v in value.items() if v is not None}
    if isinstance(value, list):
        return [drop_nulls(v) for v in value]
    return value


def main(argv):
    tool, wsdl, cases_path, responses = argv[1:5]
    if not shutil.which("xmllint"):
        if os.environ.get("CI") == "true":
            print("xmllint is not installed")
            return 1
        print("skipped: xmllint is not installed")
        return 77
    with open(cases_path, encoding="utf-8") as f:
        cases = json.load(f)
    failures = []
    client = zeep.Client(wsdl)
    service = client.bind(cases["service"], cases["port"]) if "service" in cases else \
        client.service
    binding = service._binding
    http = type(binding).__name__ in ("HttpGetBinding", "HttpPostBinding")
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([tool, "requests", cases_path, work], check=True)
        schemas = extract_schemas(wsdl, work)
        bodies = []
        for case in cases["requests"]:
            operation = binding._operations[case["operation"]]
            if http:
                # The form's pairs, decoded, against zeep's parameters; the path alike.
                with open(os.path.join(work, case["name"] + ".form"), encoding="ascii") as f:
                    ours = urllib.parse.parse_qsl(f.read(), keep_blank_values=True,
                                                  strict_parsing=False, encoding="utf-8")
                message = binding.create_message(operation, **case["args"])
                content = message.content  # GET: the parameters; POST: zeep's encoded form
                theirs = urllib.parse.parse_qsl(content, keep_blank_values=True) \
                    if isinstance(content, str) else [(k, str(v)) for k, v in content.items()]
                if ours != theirs or message.path != "/" + case["operation"]:
                    failures.append("%s: the runtime's form %s differs from zeep's %s at %s"
                                    % (case["name"], ours, theirs, message.path))
                continue
            ours = etree.parse(os.path.join(work, case["name"] + ".xml")).getroot()
            body = first_body_child(ours)
            body_file = os.path.join(work, case["name"] + ".body.xml")
            with open(body_file, "wb") as f:
                f.write(etree.tostring(body, xml_declaration=True, encoding="utf-8"))
            bodies.append(body_file)
            # zeep's own request for the same case.
            rpc = operation.style == "rpc"
            args = {}
            for name, element in operation.input.body.type.elements:
                if name in case["args"]:
                    args[name] = zeep_value(element.type, case["args"][name])
            theirs = first_body_child(client.create_message(service, case["operation"], **args))
            if rpc:
                bodies.pop()  # an rpc wrapper has no element declaration to validate
                if untyped_parts(body):
                    failures.append("%s: parts without xsi:type: %s"
                                    % (case["name"], untyped_parts(body)))
                body, theirs = untyped(body), untyped(theirs)
            if canonical(body) != canonical(theirs):
                failures.append("%s: the runtime's request differs from zeep's:\n%s\n%s"
                                % (case["name"], etree.tostring(body).decode(),
                                   etree.tostring(theirs).decode()))
        if bodies:
            tns = etree.parse(bodies[0]).getroot().tag[1:].split("}")[0]
            lint = subprocess.run(["xmllint", "--noout", "--nonet", "--schema", schemas[tns]] +
                                  bodies, capture_output=True, text=True)
            if lint.returncode != 0:
                failures.append("xmllint refused requests:\n" + lint.stderr)

        read = json.loads(subprocess.run([tool, "responses", cases_path, responses], check=True,
                                         capture_output=True, text=True).stdout)
        for case in cases["responses"]:
            operation = binding._operations[case["operation"]]
            path = os.path.join(responses, case["file"])
            if http:
                with open(path, "rb") as f:
                    result = binding.process_reply(client, operation, Reply(f.read()))
            else:
                result = operation.process_reply(etree.parse(path).getroot())
            theirs = plain(serialize_object(result))
            ours = drop_nulls(read[case["name"]])
            if theirs != ours:
                failures.append("%s: zeep read %s, the runtime %s"
                                % (case["name"], json.dumps(theirs, ensure_ascii=False),
                                   json.dumps(ours, ensure_ascii=False)))
    for failure in failures:
        print(failure)
    print("%d requests and %d responses checked, %d differences"
          % (len(cases["requests"]), len(cases["responses"]), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
