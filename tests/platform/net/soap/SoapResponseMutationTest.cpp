// Mutated answers (bytes flipped, cut, repeated) fed to the response reader: every one ends
// in a result or in one of the runtime's exceptions, never in a crash or another exception.
#include "SoapResponseFuzz.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// One seed is a full result, with a nil item and a value typed by xsi:type, and the other is a
// fault, so the mutations start from both kinds of answer.
const QByteArray Seeds[] = {
    "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body><GravarResponse "
    "xmlns=\"urn:orlex-test\"><GravarResult xmlns:d=\"http://schemas.datacontract.org/2004/07/"
    "Orlex.Teste\"><d:Codigo>1</d:Codigo><d:Cor>Verde</d:Cor><d:Enderecos><d:Endereco>"
    "<d:Numero>2</d:Numero></d:Endereco><d:Endereco xsi:nil=\"true\"/></d:Enderecos>"
    "<d:Nascimento>2024-01-01T00:00:00Z</d:Nascimento><d:Limite>1.5</d:Limite>"
    "<d:Extra xsi:type=\"xsd:int\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">4</d:Extra>"
    "</GravarResult></GravarResponse></s:Body></s:Envelope>",
    "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><s:Fault>"
    "<faultcode>s:Client</faultcode><faultstring>x</faultstring><detail><a>1</a></detail>"
    "</s:Fault></s:Body></s:Envelope>",
};

TEST(SoapResponseMutationTest, MutatedAnswersNeverEscapeTheRuntimesErrors)
{
    QRandomGenerator random(20261215); // fixed: the same inputs on every run
    for (const QByteArray &seed : Seeds) {
        // The untouched seed is read first, then 1500 mutated copies, each made afresh from the
        // seed so that edits do not pile up across rounds.
        ReadAnswerForFuzzing(reinterpret_cast<const uint8_t *>(seed.constData()), seed.size());
        for (int round = 0; round < 1500; ++round) {
            QByteArray input = seed;
            // bounded(4) gives 0 to 3, so a round makes one to four edits. It ends early once a
            // cut at position 0 has emptied the input, since no position is left to pick.
            const int edits = 1 + random.bounded(4);
            for (int e = 0; e < edits && !input.isEmpty(); ++e) {
                const int at = random.bounded(int(input.size()));
                switch (random.bounded(4)) {
                case 0:
                    input[at] = char(random.bounded(256));
                    break;
                case 1:
                    input.truncate(at);
                    break;
                case 2:
                    // Copies up to 12 bytes from a random place; mid() returns fewer near the end
                    // of the input.
                    input.insert(at, input.mid(random.bounded(int(input.size())), 12));
                    break;
                default:
                    // Takes out one to eight bytes; remove() stops at the end of the array if
                    // fewer follow.
                    input.remove(at, 1 + random.bounded(8));
                    break;
                }
            }
            ReadAnswerForFuzzing(reinterpret_cast<const uint8_t *>(input.constData()),
                                 size_t(input.size()));
        }
    }
}

} // namespace
