#include "banking/boleto/blCob104.h"
#include "tests/banking/boleto/CnabTestData.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using cnabtest::Bytes;
using cnabtest::Caminho;
using cnabtest::Campo;
using cnabtest::Com;
using cnabtest::ErrorOf;
using cnabtest::LerLinhas;
using cnabtest::Lote;
using cnabtest::Remessa;

namespace {

QString Zeros(int ALargura)
{
    return QString(ALargura, u'0');
}

// A CNAB 240 return of the bank for the titles of a remittance, built from its records as the
// bank's files hold them (beneficiary code where the account would stand, the 17-digit nosso
// número with its modality 14): every title paid (06) with a fee of 1,25, credited on ACredito.
QStringList Retorno240DaRemessa(const QStringList &ARemessa, const QString &ACredito = "18042024")
{
    const QString h = ARemessa[0];
    // The six digits at 43 to 48 of the remittance header are the beneficiary code. They go into
    // the file header, the lot header and each segment T, and the round trip expects them back as
    // CodigoCedente.
    const QString codigo = Campo(h, 43, 6);
    // Com lays a text over the blank line from the given position, so the pieces of one call must
    // add up exactly. Here 32 + 20 + 6 + 6 + 8 + 60 characters fill positions 1 to 132; a zero too
    // many would shift each field after it.
    QString cabecalho = QString(240, u' ');
    cabecalho =
        Com(cabecalho, 1,
            Campo(h, 1, 32) + Zeros(20) + Campo(h, 53, 6) + codigo + Zeros(8) + Campo(h, 73, 60));
    // The "2" at position 143 marks the file as a return. The "not a return" case further down
    // puts "1" there and expects a refusal.
    cabecalho = Com(cabecalho, 143, "2" + Campo(h, 144, 20) + "050");
    cabecalho = Com(cabecalho, 192, "RETORNO-PRODUCAO");
    QString lote = QString(240, u' ');
    // The literal fills positions 1 to 17, so the registration type lands on 18. The extra "0"
    // widens the 14-digit tax number of the file header to the 15 digits that the lot header has
    // for it.
    lote = Com(lote, 1,
               "10400011T0100030 " + Campo(h, 18, 1) + "0" + Campo(h, 19, 14) + codigo + Zeros(14) +
                   Campo(h, 53, 6) + codigo + Zeros(8) + Campo(h, 73, 30));
    lote = Com(lote, 184, Campo(ARemessa[1], 184, 16) + Zeros(8));
    QStringList retorno{cabecalho, lote};
    // One counter runs through segments T and U alike, so a title takes two numbers, and the
    // totals of both trailers are derived from it.
    int registro = 0;
    // Records 0 and 1 are the headers and the last two are trailers, so the titles lie between
    // them as pairs of segments P and Q. With 3 titles there are 10 records and i takes 2, 4 and
    // 6.
    for (int i = 2; i + 2 < ARemessa.size(); i += 2) {
        const QString p = ARemessa[i], q = ARemessa[i + 1];
        QString t = QString(240, u' ');
        // The record number is padded to three digits after "1040001300", which puts the segment
        // letter at position 14 and the occurrence 06 at 16 and 17.
        t = Com(t, 1, QStringLiteral("1040001300%1T 06").arg(++registro, 3, 10, QChar(u'0')));
        // The nosso número is put together at 40 to 56: modality 14, four zeros and the 11 digits
        // that segment P has at 47. The sequence 00000012345 thus becomes 14000000000012345, as
        // the title had it before it was written.
        t = Com(t, 18,
                Campo(p, 18, 6) + codigo + Zeros(10) + "14" + "0000" + Campo(p, 47, 11) + "01" +
                    Campo(p, 63, 11));
        // Due date and value move together from 78 in segment P to 74 here, and the payer's type,
        // number and name from 18 in segment Q to 133. The pieces are 23 + 3 + 6 + 25 + 2 + 56
        // characters long and end at position 188.
        t = Com(t, 74,
                Campo(p, 78, 23) + "104" + Campo(p, 18, 6) + Campo(p, 196, 25) + "09" +
                    Campo(q, 18, 56));
        // The fee has 15 digits with two implied decimals, so this text reads as 1,25.
        t = Com(t, 199, "000000000000125");
        QString u = QString(240, u' ');
        u = Com(u, 1, QStringLiteral("1040001300%1U 06").arg(++registro, 3, 10, QChar(u'0')));
        // Segment U wants the amount that segment P has at 181 before the one at 166, so the
        // pieces are not in segment P's order. The title's value from 86 is used twice, as the
        // title is reported paid in full. The credit date that the reader takes stands at 146 to
        // 153, the second of the three dates.
        u = Com(u, 18,
                Campo(p, 127, 15) + Campo(p, 151, 15) + Campo(p, 181, 15) + Campo(p, 166, 15) +
                    Campo(p, 86, 15) + Campo(p, 86, 15) + Zeros(30) + ACredito + ACredito + "0000" +
                    ACredito);
        retorno << t << u;
    }
    // The lot trailer counts the segments and the two lot records around them: 2 titles give 4
    // segments and a total of 000006.
    retorno << Com(Com(QString(240, u' '), 1, "10400015"), 18,
                   QStringLiteral("%1").arg(registro + 2, 6, 10, QChar(u'0')));
    // The file trailer holds one lot and counts the two file records as well, so the same 2 titles
    // give 000008.
    retorno << Com(Com(QString(240, u' '), 1, "10499999"), 18,
                   QStringLiteral("000001%1").arg(registro + 4, 6, 10, QChar(u'0')));
    return retorno;
}

// A CNAB 240 return in the account layout that the remittance writer writes, for the titles of a
// remittance: its file and lot headers are the remittance's (position 143 "2", lot "T01"), each
// segment T carries segment P's account and nosso número where P has them, every title paid
// (06) with a fee of 1,25, credited on 18/04/2024.
QStringList Retorno240NoLayoutDaRemessa(const QStringList &ARemessa)
{
    // The remittance headers are reused whole, because in this layout they already carry agency
    // and account where the reader looks for them. The two changes turn them into return headers.
    QStringList retorno{Com(ARemessa[0], 143, "2"), Com(ARemessa[1], 9, "T")};
    int registro = 0;
    for (int i = 2; i + 2 < ARemessa.size(); i += 2) {
        const QString p = ARemessa[i], q = ARemessa[i + 1];
        QString t = QString(240, u' ');
        t = Com(t, 1, QStringLiteral("1040001300%1T 06").arg(++registro, 3, 10, QChar(u'0')));
        // Forty characters are taken over unmoved, so agency, account and nosso número keep their
        // positions 18 to 57. The nosso número is therefore the 11 digits at 47, without the
        // modality 14.
        t = Com(t, 18, Campo(p, 18, 40) + "1" + Campo(p, 63, 11));
        t = Com(t, 74, Campo(p, 78, 23) + "104" + Campo(p, 18, 6) + Campo(p, 196, 25) + "09");
        t = Com(t, 133, Campo(q, 18, 56));
        t = Com(t, 199, "000000000000125");
        QString u = QString(240, u' ');
        u = Com(u, 1, QStringLiteral("1040001300%1U 06").arg(++registro, 3, 10, QChar(u'0')));
        // The last two literals join into one text of 28 characters: the date 18042024 twice, four
        // zeros and the date again. That puts the credit date at 146, as in the builder above.
        u = Com(u, 18,
                Campo(p, 127, 15) + Campo(p, 151, 15) + Campo(p, 181, 15) + Campo(p, 166, 15) +
                    Campo(p, 86, 15) + Campo(p, 86, 15) + Zeros(30) +
                    "180420241804202400001804"
                    "2024");
        retorno << t << u;
    }
    retorno << Com(Com(QString(240, u' '), 1, "10400015"), 18,
                   QStringLiteral("%1").arg(registro + 2, 6, 10, QChar(u'0')));
    retorno << Com(Com(QString(240, u' '), 1, "10499999"), 18,
                   QStringLiteral("000001%1").arg(registro + 4, 6, 10, QChar(u'0')));
    return retorno;
}

// The CNAB 400 return of the bank for a CNAB 400 remittance, in the bank's layout of today:
// beneficiary code 123456-7 at 21-27, seu número at 32-56, the 17-digit nosso número at
// 57-73, the occurrence (21, paid) at 109-110.
QStringList Retorno400DaRemessa(const QStringList &ARemessa, const QString &ACredito = "180424")
{
    const QString h = ARemessa[0];
    QString cabecalho = QString(400, u' ');
    cabecalho = Com(cabecalho, 1, "02RETORNO01COBRANCA");
    // The agency from the remittance is followed by the beneficiary code with its digit, which
    // fill 27 to 37.
    cabecalho = Com(cabecalho, 27, Campo(h, 27, 4) + "1234567");
    cabecalho = Com(cabecalho, 47, Campo(h, 47, 54));
    cabecalho = Com(cabecalho, 390, Campo(h, 390, 11));
    QStringList retorno{cabecalho};
    // The first and last records are header and trailer, and each record between them is one
    // title, so a remittance of 3 titles has 5 records and i runs from 1 to 3.
    for (int i = 1; i + 1 < ARemessa.size(); ++i) {
        const QString r = ARemessa[i];
        QString d = QString(400, u' ');
        // Seventeen characters, three blanks and the code fill 1 to 27, and "20" with two blanks
        // brings the seu número to 32. The nosso número at 57 is 14, five zeros and the 10 digits
        // from position 63 of the remittance, 17 digits in all.
        d = Com(d, 1,
                Campo(r, 1, 17) + "   1234567" + "20" + "  " + Campo(r, 38, 25) + "14" + "00000" +
                    Campo(r, 63, 10));
        d = Com(d, 107, Campo(r, 107, 2) + "21" + ACredito + Campo(r, 111, 10));
        // The 19 characters taken from the remittance are the due date in six digits and the value
        // in 13, which fill 147 to 165.
        d = Com(d, 147, Campo(r, 121, 19) + "10408575090000000000115");
        // The amounts at 215 to 253 are zeros here, which is why the CNAB 400 round trip compares
        // the title's value and leaves discount, rebate and interest out. The credit date follows
        // the "1" and stands at 294 to 299.
        d = Com(d, 215, Zeros(39) + Campo(r, 127, 13) + Zeros(26) + "1" + ACredito);
        d = Com(d, 395, Campo(r, 395, 6));
        retorno << d;
    }
    retorno << Com(Com(QString(400, u' '), 1, "9201104"), 395, Campo(ARemessa.last(), 395, 6));
    return retorno;
}

// What both layouts of the CNAB 240 return give back of a title of the remittance that the
// return builders above answer: segments T and U, the title paid with a fee of 1,25 and
// credited on 18/04/2024.
void TituloPagoDoRetorno240(const TblTitulo *a, const TblTitulo *b)
{
    // Text fields come back at the width the layout gives them, not as they were set, so the
    // expected value is formed the same way. Segment P keeps 11 characters of the seu número,
    // filled with zeros.
    EXPECT_EQ(b->SeuNumero(), FormatarCampo(a->SeuNumero(), 11, false, u'0'));
    EXPECT_EQ(b->DataVencimento(), a->DataVencimento());
    EXPECT_EQ(b->ValorDocumento(), a->ValorDocumento());
    EXPECT_EQ(b->ValorMoraJuros(), a->ValorMoraJuros());
    EXPECT_EQ(b->ValorDesconto(), a->ValorDesconto());
    EXPECT_EQ(b->ValorAbatimento(), a->ValorAbatimento());
    EXPECT_EQ(b->ValorIOF(), a->ValorIOF());
    EXPECT_EQ(b->ValorDespesaCobranca(), Currency::Parse("1,25"));
    EXPECT_EQ(b->DataCredito(), EncodeDate(2024, 4, 18));
    EXPECT_EQ(b->TipoOcorrencia(), toRetornoLiquidado);
    EXPECT_EQ(b->Sacado()->TipoInscricao(), a->Sacado()->TipoInscricao());
    // The payer's number has 15 digits in segment Q, one more than a company's 14-digit number, so
    // even that comes back with a leading zero.
    EXPECT_EQ(b->Sacado()->NumeroCPFCGC(),
              FormatarCampo(a->Sacado()->NumeroCPFCGC(), 15, false, u'0'));
    EXPECT_EQ(b->Sacado()->Nome(), FormatarCampo(a->Sacado()->Nome(), 40, true, u' ').trimmed());
}

} // namespace

TEST(Cnab104, RemittancesMatchTheExpectedFilesByteForByte)
{
    QTemporaryDir pasta;
    struct Caso {
        TLayoutArquivo layout;
        TTipoMovimento movimento;
        int titulos;
        const char *arquivo;
    };
    // The first case sets tmRetorno before writing and still expects the ordinary file, so a batch
    // that was last used to read a return can be written. The test movement has an expected file
    // of its own.
    const Caso casos[] = {
        {laCNAB240, tmRetorno, 1, "104-cnab240-1.rem"},
        {laCNAB240, tmRemessa, 3, "104-cnab240-3.rem"},
        {laCNAB240, tmRemessaTeste, 1, "104-cnab240-teste-1.rem"},
        {laCNAB400, tmRemessa, 1, "104-cnab400-1.rem"},
        {laCNAB400, tmRemessa, 3, "104-cnab400-3.rem"},
    };
    for (const Caso &c : casos) {
        auto cobranca = Lote("104", c.titulos, c.layout);
        cobranca->SetTipoMovimento(c.movimento);
        cobranca->SetNomeArquivo(pasta.filePath("remessa.rem"));
        ASSERT_TRUE(cobranca->GerarRemessa()) << c.arquivo;
        // All cases write to the same path, so the comparison has to follow each write directly.
        EXPECT_EQ(Bytes(pasta.filePath("remessa.rem")), Bytes(Caminho(c.arquivo))) << c.arquivo;
    }
    // The other layout writes nothing, and the batch answers the writer's false.
    auto outro = Lote("104", 1, laOutro);
    outro->SetNomeArquivo(pasta.filePath("outro.rem"));
    EXPECT_FALSE(outro->GerarRemessa());
    EXPECT_FALSE(QFile::exists(pasta.filePath("outro.rem")));
}

TEST(Cnab104, Cnab240RecordsCountTwoPerTitleAndFour)
{
    // Batches of 1 to 5 titles show that the counts follow the number of titles. With 3 titles
    // there are 10 records, the segments are numbered 00001 to 00006, the lot trailer says 8 and
    // the file trailer 10.
    for (int n = 1; n <= 5; ++n) {
        auto cobranca = Lote("104", 1, laCNAB240);
        // Lote already put one title into the batch, so n - 1 are added. The index i % 3 varies
        // their data within three samples.
        for (int i = 1; i < n; ++i)
            cobranca->Titulos()->Add(cnabtest::Titulo("104", i % 3).get());
        const QStringList r = Remessa(cobranca.get());
        ASSERT_EQ(r.size(), 2 * n + 4);
        for (int i = 0; i < 2 * n; ++i) {
            EXPECT_EQ(Campo(r[i + 2], 9, 5), QStringLiteral("%1").arg(i + 1, 5, 10, QChar(u'0')));
            EXPECT_EQ(Campo(r[i + 2], 14, 1), i % 2 == 0 ? "P" : "Q");
        }
        EXPECT_EQ(Campo(r[2 * n + 2], 18, 6).toInt(), 2 * n + 2);
        EXPECT_EQ(Campo(r[2 * n + 3], 24, 6).toInt(), 2 * n + 4);
    }
}

TEST(Cnab104, Cnab240MovementInterestAndTerms)
{
    // Changes the only title of a fresh batch and gives back record 2, its segment P. A new batch
    // for each call keeps one change from leaking into the next check.
    auto p = [](std::function<void(TblTitulo *)> AMuda) {
        auto cobranca = Lote("104", 1, laCNAB240);
        AMuda(cobranca->Titulos()->GetItem(0));
        return Remessa(cobranca.get())[2];
    };
    for (TTipoOcorrencia tipo : {toRemessaAlterarNomeEnderecoSacado, toRemessaDispensarJuros})
        EXPECT_EQ(Campo(p([&](TblTitulo *t) { t->SetTipoOcorrencia(tipo); }), 16, 2), "31");
    // The 24 characters are a code, an eight-digit date and a 15-digit amount. Interest of 0,33
    // gives code 1, no date and 33 cents; without interest the code is 4 and the rest zeros.
    EXPECT_EQ(
        Campo(p([](TblTitulo *t) { t->SetValorMoraJuros(Currency::Parse("0,33")); }), 118, 24),
        "1" + Zeros(8) + Zeros(13) + "33");
    EXPECT_EQ(Campo(p([](TblTitulo *t) { t->SetValorMoraJuros(Currency()); }), 118, 24),
              "4" + Zeros(23));
    // A protest or write-off date on or before the due date sets no term.
    EXPECT_EQ(Campo(p([](TblTitulo *t) { t->SetDataProtesto(t->DataVencimento()); }), 221, 3),
              "300");
    // The term is counted in days from the due date. Code 1 with 99 is the longest protest term
    // that two digits hold; the refusal below goes beyond it.
    EXPECT_EQ(Campo(p([](TblTitulo *t) { t->SetDataProtesto(t->DataVencimento() + 99); }), 221, 3),
              "199");
    // The write-off term has three digits, so 120 days fit here although they do not fit the
    // protest term.
    EXPECT_EQ(Campo(p([](TblTitulo *t) { t->SetDataBaixa(t->DataVencimento() + 120); }), 224, 4),
              "1120");

    auto erro = [](std::function<void(TblTitulo *)> AMuda) {
        auto cobranca = Lote("104", 1, laCNAB240);
        AMuda(cobranca->Titulos()->GetItem(0));
        return ErrorOf([&] { Remessa(cobranca.get()); });
    };
    EXPECT_EQ(erro([](TblTitulo *t) { t->SetTipoOcorrencia(toRemessaDebitarEmConta); }),
              "Ocorrência inválida em remessa - Nosso número: 14000000000012345 / Seu número: NF "
              "1001/1");
    // A protest term of 120 days does not fit two digits: refused, never written as 20.
    EXPECT_EQ(erro([](TblTitulo *t) { t->SetDataProtesto(t->DataVencimento() + 120); }),
              "Remessa não gerada: campo DataProtesto (registro 3, posições 222 a 223) 120 não "
              "cabe em 2 dígitos - Nosso número: 14000000000012345 / Seu número: NF 1001/1");
    // Of the 17-digit nosso número the layout takes the sequence; digits that would be cut
    // from it are refused.
    EXPECT_EQ(erro([](TblTitulo *t) { t->SetNossoNumero("14123456789012345"); }),
              "Remessa não gerada: campo NossoNumero (registro 3, posições 47 a 57) "
              "\"123456789012345\" excede 11 dígitos - Nosso número: 14123456789012345 / Seu "
              "número: NF 1001/1");
    // Another bank's title, given to the bank's writers directly.
    for (TLayoutArquivo layout : {laCNAB240, laCNAB400}) {
        auto cobranca = Lote("104", 2, layout);
        // The first title stays valid, so the writer has to check every title and not just the
        // first. The CNAB 240 message names the second title by its nosso número, ending in 46.
        cobranca->Titulos()->GetItem(1)->Cedente()->ContaBancaria()->Banco()->SetCodigo("341");
        TStringList lista;
        TStringList *linhas = &lista;
        TblCobranca *ponteiro = cobranca.get();
        // The rules object is called directly and not through the batch, so the message comes from
        // the bank's own check. Its wording differs between the two layouts.
        EXPECT_EQ(ErrorOf([&] { TblBanco104().GerarRemessa(ponteiro, linhas); }),
                  layout == laCNAB240
                      ? "O título (Nosso Número: 14000000000012346) não pertence ao banco 104 "
                        "(Caixa Econ. Federal)"
                      : "Titulo não pertence ao banco 104 - Caixa Econ. Federal");
    }
}

TEST(CnabRemessa, EveryWriterRefusesABatchWithoutTitles)
{
    // A batch without titles gives no file of any layout: each writer refuses it and leaves
    // its list empty.
    const std::pair<const char *, TLayoutArquivo> escritores[] = {
        {"104", laCNAB240}, {"104", laCNAB400}, {"341", laCNAB400}, {"653", laCNAB400}};
    for (const auto &[banco, layout] : escritores) {
        TblCobranca vazia(nullptr);
        vazia.SetLayoutArquivo(layout);
        TStringList lista;
        // The list starts with an old line, so a count of 0 afterwards proves that the writer
        // emptied it and did not merely add nothing.
        lista.Add("anterior");
        TStringList *linhas = &lista;
        TblCobranca *ponteiro = &vazia;
        // The rules class is looked up by its name, such as "TblBanco104", and what the lookup
        // returns is called to make the object.
        std::unique_ptr<TblRegrasBanco> regras =
            FindBancoClass(QStringLiteral("TblBanco") + banco)();
        EXPECT_EQ(ErrorOf([&] { regras->GerarRemessa(ponteiro, linhas); }),
                  "Não há títulos para gerar remessa")
            << banco << " " << layout;
        EXPECT_EQ(lista.Count(), 0) << banco << " " << layout;
    }
}

TEST(Cnab104, ReadsThePublishedReturnsWhole)
{
    TblCobranca cnab240(nullptr);
    cnab240.SetNomeArquivo(Caminho("104-cnab240-return.ret"));
    // No layout is set before reading, so the layout expected next has to come from the file
    // itself.
    ASSERT_TRUE(cnab240.LerRetorno());
    EXPECT_EQ(cnab240.LayoutArquivo(), laCNAB240);
    EXPECT_EQ(cnab240.NumeroArquivo(), 1622);
    EXPECT_EQ(cnab240.DataArquivo(), EncodeDate(2014, 1, 6));
    ASSERT_EQ(cnab240.Titulos()->Count(), 9);
    const TblTitulo *t = cnab240.Titulos()->GetItem(0);
    EXPECT_EQ(t->TipoOcorrencia(), toRetornoLiquidado);
    EXPECT_EQ(t->NossoNumero(), "24000000011136997");
    // The digit the bank writes after it is the library's digit of that nosso número.
    EXPECT_EQ(t->CalcularDigitoNossoNumero(), "9");
    EXPECT_EQ(t->DataVencimento(), EncodeDate(2014, 1, 2));
    EXPECT_EQ(t->ValorDocumento(), Currency::Parse("80,00"));
    EXPECT_EQ(t->ValorDespesaCobranca(), Currency::Parse("1,25"));
    EXPECT_EQ(t->DataCredito(), EncodeDate(2014, 1, 7));
    EXPECT_EQ(t->Cedente()->CodigoCedente(), "043210");
    EXPECT_EQ(t->Cedente()->NumeroCPFCGC(), "09018380000199");
    EXPECT_EQ(t->Cedente()->ContaBancaria()->CodigoAgencia(), "01234");
    EXPECT_EQ(t->Cedente()->ContaBancaria()->DigitoAgencia(), "2");
    EXPECT_EQ(t->Cedente()->Nome(), "EMPRESA");
    const TblTitulo *comJuros = cnab240.Titulos()->GetItem(7);
    EXPECT_EQ(comJuros->NossoNumero(), "24000000000031999");
    EXPECT_EQ(comJuros->ValorDocumento(), Currency::Parse("480,00"));
    EXPECT_EQ(comJuros->ValorDesconto(), Currency::Parse("60,00"));
    // The sum covers the titles that are not checked one by one: a value misread in any of the
    // nine would most likely change 1120,00.
    Currency total;
    for (int i = 0; i < 9; ++i)
        total += cnab240.Titulos()->GetItem(i)->ValorDocumento();
    EXPECT_EQ(total, Currency::Parse("1120,00"));

    TblCobranca cnab400(nullptr);
    cnab400.SetNomeArquivo(Caminho("104-cnab400-return.ret"));
    ASSERT_TRUE(cnab400.LerRetorno());
    EXPECT_EQ(cnab400.LayoutArquivo(), laCNAB400);
    EXPECT_EQ(cnab400.NumeroArquivo(), 35);
    EXPECT_EQ(cnab400.DataArquivo(), EncodeDate(2021, 2, 1));
    ASSERT_EQ(cnab400.Titulos()->Count(), 3);
    const TblTitulo *pago = cnab400.Titulos()->GetItem(0);
    EXPECT_EQ(pago->TipoOcorrencia(), toRetornoLiquidado);
    EXPECT_EQ(pago->NossoNumero(), "14000000073110483");
    EXPECT_EQ(pago->SeuNumero().trimmed(), "73110483");
    EXPECT_EQ(pago->Carteira(), "01");
    EXPECT_EQ(pago->ValorDocumento(), Currency::Parse("1,13"));
    EXPECT_EQ(pago->ValorDespesaCobranca(), Currency::Parse("1,15"));
    EXPECT_EQ(pago->DataCredito(), EncodeDate(2021, 2, 2));
    EXPECT_EQ(pago->Cedente()->Nome(), "PAGAR.ME PAGAMENTOS S.A.");
    EXPECT_EQ(pago->Cedente()->CodigoCedente(), "110338");
    EXPECT_EQ(pago->Cedente()->DigitoCodigoCedente(), "8");
    EXPECT_EQ(pago->Cedente()->ContaBancaria()->CodigoAgencia(), "3337");
    const TblTitulo *entrada = cnab400.Titulos()->GetItem(1);
    EXPECT_EQ(entrada->TipoOcorrencia(), toRetornoRegistroConfirmado);
    EXPECT_EQ(entrada->DataCredito(), 0); // six zeros: no credit yet
    EXPECT_EQ(cnab400.Titulos()->GetItem(2)->TipoOcorrencia(), toRetornoOutrasOcorrencias);
}

TEST(Cnab104, Cnab240ReturnSegmentsAndRecordKinds)
{
    const QStringList base = Retorno240DaRemessa(Remessa(Lote("104", 2, laCNAB240).get()));
    ASSERT_EQ(base.size(), 8);
    auto contagem = [](const QStringList &ALinhas) {
        return LerLinhas("104", ALinhas)->Titulos()->Count();
    };
    EXPECT_EQ(contagem(base), 2); // T U T U
    // T T U: two titles, the first without the values of a segment U (and not the second's).
    QStringList semU = base;
    // Index 3 is the first title's segment U. Record numbers and trailer totals are left as they
    // were, so this also shows that the reader does not insist on them.
    semU.removeAt(3);
    auto lido = LerLinhas("104", semU);
    ASSERT_EQ(lido->Titulos()->Count(), 2);
    // A date of 0 means no date. If the reader handed a segment U to the wrong title, the first
    // title would have the second one's credit date.
    EXPECT_EQ(lido->Titulos()->GetItem(0)->DataCredito(), 0);
    EXPECT_EQ(lido->Titulos()->GetItem(0)->ValorMoraJuros(), Currency());
    EXPECT_EQ(lido->Titulos()->GetItem(1)->DataCredito(), EncodeDate(2024, 4, 18));
    // A tariff record: due and credit dates of zeros are no dates.
    QStringList tarifa = base;
    // The occurrence 28 goes to 16 and eight zeros replace the due date at 74; the next line does
    // the same to the credit date at 146 of segment U.
    tarifa[2] = Com(Com(tarifa[2], 16, "28"), 74, Zeros(8));
    tarifa[3] = Com(tarifa[3], 146, Zeros(8));
    lido = LerLinhas("104", tarifa);
    EXPECT_EQ(lido->Titulos()->GetItem(0)->TipoOcorrencia(), toRetornoDebitoTarifas);
    EXPECT_EQ(lido->Titulos()->GetItem(0)->DataVencimento(), 0);
    EXPECT_EQ(lido->Titulos()->GetItem(0)->DataCredito(), 0);

    struct Caso {
        const char *nome;
        std::function<void(QStringList &)> muda;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"U without T", [](QStringList &l) { l.removeAt(2); },
         "Linha 3 do retorno: segmento U sem o segmento T do título"},
        {"U after U", [](QStringList &l) { l.insert(4, l[3]); },
         "Linha 5 do retorno: segmento U sem o segmento T do título"},
        {"unknown segment", [](QStringList &l) { l[4] = Com(l[4], 14, "Y"); },
         "Linha 5 do retorno: segmento \"Y\" desconhecido no retorno CNAB240"},
        {"unknown record kind", [](QStringList &l) { l[4] = Com(l[4], 8, "4"); },
         "Linha 5 do retorno: tipo de registro \"4\" desconhecido no layout CNAB240"},
        {"no file trailer", [](QStringList &l) { l.removeLast(); },
         "Linha 7 do retorno: o arquivo termina sem o registro trailer"},
        {"long record", [](QStringList &l) { l[5] += u' '; },
         "Linha 6 do retorno: o registro tem 241 caracteres, o layout pede 240"},
        {"no such date", [](QStringList &l) { l[3] = Com(l[3], 146, "29022023"); },
         "Linha 4 do retorno, campo DataCredito (posições 146 a 153): \"29022023\" não é uma "
         "data válida"},
        {"not a return", [](QStringList &l) { l[0] = Com(l[0], 143, "1"); },
         "retorno.ret não é um arquivo de retorno de cobrança com layout CNAB240"},
        {"another bank", [](QStringList &l) { l[0] = Com(l[0], 1, "237"); },
         "Este não é um retorno de cobrança do banco 104 - Caixa Econ. Federal"},
        {"header kind", [](QStringList &l) { l[0] = Com(l[0], 8, "1"); },
         "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout "
         "CNAB240"},
        {"no collection lot", [](QStringList &l) { l[1] = Com(l[1], 9, "C20"); },
         "Este não é um lote de retorno de cobrança"},
    };
    // Each case spoils its own copy of the valid return, so a message can come from that one
    // change alone. The name retorno.ret is not a file that is opened; it is there for the message
    // that quotes it.
    for (const Caso &c : casos) {
        QStringList linhas = base;
        c.muda(linhas);
        TblCobranca cobranca(nullptr);
        cobranca.SetNomeArquivo("retorno.ret");
        TStringList lista;
        lista.AddStrings(linhas);
        TblCobranca *ponteiro = &cobranca;
        EXPECT_EQ(ErrorOf([&] { TblBanco104().LerRetornoCNAB240(ponteiro, &lista); }),
                  QString::fromUtf8(c.mensagem))
            << c.nome;
        // Most of these errors lie after a valid header and some after a complete title, yet
        // neither titles nor the file number may remain. A refused return must not leave a
        // half-filled batch.
        EXPECT_EQ(cobranca.Titulos()->Count(), 0) << c.nome;
        EXPECT_EQ(cobranca.NumeroArquivo(), 0) << c.nome;
    }
}

TEST(Cnab104, LayoutOfAReturnByItsFirstLine)
{
    TblCobranca cobranca(nullptr);
    TblCobranca *ponteiro = &cobranca;
    TStringList lista;
    // A single line of 241 characters fits neither layout, so LerRetorno cannot choose a reader
    // and leaves the layout at laOutro.
    lista.Add(QString(241, u'0'));
    EXPECT_EQ(ErrorOf([&] { TblBanco104().LerRetorno(ponteiro, &lista); }),
              "Tamanho de registro inválido: 241");
    EXPECT_EQ(cobranca.LayoutArquivo(), laOutro);
    // The layout is set first so that the check after the failed read means something: the reader
    // has to put it back to laOutro.
    cobranca.SetLayoutArquivo(laCNAB400);
    EXPECT_EQ(ErrorOf([&] { TblBanco104().LerRetornoCNAB400(ponteiro, &lista); }),
              "Tamanho de registro diferente de 400 bytes. Tamanho = 241 bytes");
    EXPECT_EQ(cobranca.LayoutArquivo(), laOutro);
    EXPECT_EQ(ErrorOf([&] { TblBanco104().LerRetornoCNAB240(ponteiro, &lista); }),
              "Tamanho de registro diferente de 240 bytes. Tamanho = 241 bytes");
    TStringList nada;
    EXPECT_EQ(ErrorOf([&] { TblBanco104().LerRetorno(ponteiro, &nada); }),
              "O retorno está vazio. Não há dados para processar");
}

TEST(Cnab104, Cnab400ReturnCodesOfTheBank)
{
    const QStringList base = Retorno400DaRemessa(Remessa(Lote("104", 1, laCNAB400).get()));
    const std::tuple<const char *, const char *, TTipoOcorrencia> casos[] = {
        {"22", "   ", toRetornoLiquidado},
        {"99", "046", toRetornoRegistroRecusado},
        {"01", "   ", toRetornoRegistroConfirmado},
        {"09", "   ", toRetornoDadosAlterados},
        {"30", "   ", toRetornoDadosAlterados},
        {"34", "   ", toRetornoOutrasOcorrencias},
        {"28", "   ", toRetornoProtestoOuSustacaoEstornado}};
    for (const auto &[codigo, motivo, tipo] : casos) {
        QStringList linhas = base;
        // The inner call writes the occurrence at 109 and 110, the outer one the three-character
        // reason at 80 to 82. The reason is expected back as it stands, so blanks are kept.
        linhas[1] = Com(Com(linhas[1], 109, codigo), 80, motivo);
        auto lido = LerLinhas("104", linhas);
        ASSERT_EQ(lido->Titulos()->Count(), 1);
        EXPECT_EQ(lido->Titulos()->GetItem(0)->TipoOcorrencia(), tipo) << codigo;
        EXPECT_EQ(lido->Titulos()->GetItem(0)->MotivoRejeicaoComando(), motivo) << codigo;
    }
    QStringList desconhecido = base;
    // Position 1 holds the record kind. Bank 104 refuses kind 4, whereas the bank 341 reader
    // passes over it, so the two must not be made alike.
    desconhecido[1] = Com(desconhecido[1], 1, "4");
    EXPECT_EQ(ErrorOf([&] { LerLinhas("104", desconhecido); }),
              "Linha 2 do retorno: tipo de registro \"4\" desconhecido no layout CNAB400");
}

TEST(Cnab104, RoundTripsGiveBackTheTitlesValuesAndDates)
{
    auto remessa240 = Lote("104", 3, laCNAB240);
    auto lido = LerLinhas("104", Retorno240DaRemessa(Remessa(remessa240.get())));
    EXPECT_EQ(lido->LayoutArquivo(), laCNAB240);
    EXPECT_EQ(lido->NumeroArquivo(), 17);
    EXPECT_EQ(lido->DataArquivo(), EncodeDate(2024, 3, 15));
    ASSERT_EQ(lido->Titulos()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TblTitulo *a = remessa240->Titulos()->GetItem(i);
        const TblTitulo *b = lido->Titulos()->GetItem(i);
        EXPECT_EQ(b->NossoNumero(), a->NossoNumero());
        // The check digit is computed on both sides, so it agrees only if the whole nosso número,
        // modality included, was read back.
        EXPECT_EQ(b->CalcularDigitoNossoNumero(), a->CalcularDigitoNossoNumero());
        TituloPagoDoRetorno240(a, b);
        EXPECT_EQ(b->Cedente()->CodigoCedente(), a->Cedente()->CodigoCedente());
        EXPECT_EQ(b->Cedente()->NumeroCPFCGC(), a->Cedente()->NumeroCPFCGC());
        EXPECT_EQ(b->Cedente()->ContaBancaria()->CodigoAgencia(),
                  FormatarCampo(a->Cedente()->ContaBancaria()->CodigoAgencia(), 5, false, u'0'));
        EXPECT_EQ(b->Cedente()->ContaBancaria()->Banco()->Codigo(), "104");
    }

    auto remessa400 = Lote("104", 3, laCNAB400);
    lido = LerLinhas("104", Retorno400DaRemessa(Remessa(remessa400.get())));
    EXPECT_EQ(lido->LayoutArquivo(), laCNAB400);
    EXPECT_EQ(lido->NumeroArquivo(), 17);
    ASSERT_EQ(lido->Titulos()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TblTitulo *a = remessa400->Titulos()->GetItem(i);
        const TblTitulo *b = lido->Titulos()->GetItem(i);
        EXPECT_EQ(b->NossoNumero(), a->NossoNumero());
        EXPECT_EQ(b->SeuNumero().trimmed(), a->SeuNumero());
        EXPECT_EQ(b->ValorDocumento(), a->ValorDocumento());
        EXPECT_EQ(b->DataCredito(), EncodeDate(2024, 4, 18));
        EXPECT_EQ(b->TipoOcorrencia(), toRetornoLiquidado);
        EXPECT_EQ(b->Carteira(), "01");
        // The reader splits the seven digits at 21 to 27 into a code of six and its digit, 123456
        // and 7; joined, they must give the field again.
        EXPECT_EQ(b->Cedente()->CodigoCedente() + b->Cedente()->DigitoCodigoCedente(), "1234567");
    }
}

// A CNAB 240 return in the writer's own account layout reads back whole: the beneficiary's code,
// agency and account with their digits from the header (the bank's layout of today has the
// beneficiary code where the account stands), and each title's nosso número as segment P wrote
// it, beside everything the bank's layout also gives.
TEST(Cnab104, ACnab240ReturnInTheWritersAccountLayoutReadsBackWhole)
{
    auto remessa = Lote("104", 3, laCNAB240);
    const QStringList linhas = Remessa(remessa.get());
    auto lido = LerLinhas("104", Retorno240NoLayoutDaRemessa(linhas));
    EXPECT_EQ(lido->LayoutArquivo(), laCNAB240);
    EXPECT_EQ(lido->NumeroArquivo(), 17);
    EXPECT_EQ(lido->DataArquivo(), EncodeDate(2024, 3, 15));
    ASSERT_EQ(lido->Titulos()->Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const TblTitulo *a = remessa->Titulos()->GetItem(i);
        const TblTitulo *b = lido->Titulos()->GetItem(i);
        const TblCedente *ca = a->Cedente(), *cb = b->Cedente();
        const TblContaBancaria *contaA = ca->ContaBancaria(), *contaB = cb->ContaBancaria();
        // The account layout has a wider field for the code, so it comes back as 16 digits with
        // leading zeros, where the bank's own layout gives six.
        EXPECT_EQ(cb->CodigoCedente(), FormatarCampo(ca->CodigoCedente(), 16, false, u'0'));
        EXPECT_EQ(cb->NumeroCPFCGC(), ca->NumeroCPFCGC());
        EXPECT_EQ(cb->TipoInscricao(), ca->TipoInscricao());
        EXPECT_EQ(cb->Nome(), FormatarCampo(ca->Nome(), 30, true, u' ').trimmed());
        EXPECT_EQ(contaB->Banco()->Codigo(), "104");
        EXPECT_EQ(contaB->CodigoAgencia(), FormatarCampo(contaA->CodigoAgencia(), 5, false, u'0'));
        EXPECT_EQ(contaB->DigitoAgencia(), contaA->DigitoAgencia());
        EXPECT_EQ(contaB->NumeroConta(), FormatarCampo(contaA->NumeroConta(), 12, false, u'0'));
        EXPECT_EQ(contaB->DigitoConta(), contaA->DigitoConta());
        EXPECT_EQ(b->NossoNumero(), Campo(linhas[2 + 2 * i], 47, 11));
        // Here the reader returns 11 digits and not 17. Taking 14000000000012345, the last 15
        // digits drop the modality and the width of 11 leaves 00000012345.
        EXPECT_EQ(b->NossoNumero(), FormatarCampo(a->NossoNumero().right(15), 11, false, u'0'));
        TituloPagoDoRetorno240(a, b);
    }
    // The bank's layout of today still reads as it did: no account, the code where it stands.
    lido = LerLinhas("104", Retorno240DaRemessa(linhas));
    const TblTitulo *banco = lido->Titulos()->GetItem(0);
    EXPECT_EQ(banco->Cedente()->CodigoCedente(), "123456");
    EXPECT_EQ(banco->Cedente()->ContaBancaria()->NumeroConta(), QString());
    EXPECT_EQ(banco->NossoNumero(), remessa->Titulos()->GetItem(0)->NossoNumero());
}
