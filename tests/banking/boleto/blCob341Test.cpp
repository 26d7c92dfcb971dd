/*
 * Tests the CNAB 400 layout that banks 341 and 653 share, both as written remittances and as
 * returns read back. Remittances are compared with expected files, and a refused one must leave an
 * existing file untouched. Returns come from a stored file or from RetornoDaRemessa, which
 * rearranges the records of a fresh remittance so that written and read titles can be compared.
 * The field and refusal tests change one place in a valid return and check either the value read
 * or the exact message, in which lines count from 1 while the list indexes count from 0.
 */
#include "banking/boleto/blCob341.h"
#include "banking/boleto/blCob653.h"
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
using ::testing::HasSubstr;

namespace {

// A return of the bank for the titles of a remittance, built from the remittance's records as
// the bank would report them paid: occurrence 06, credited on ACredito, fee 2,10.
QStringList RetornoDaRemessa(const QStringList &ARemessa, const QString &ACredito = "180424")
{
    QStringList retorno;
    const QString h = ARemessa.first();
    // Com lays each text over a blank record of 400 characters from a position counted from 1.
    // What no call covers stays blank, and the reader has to accept that.
    QString cabecalho = QString(400, u' ');
    cabecalho = Com(cabecalho, 1, "02RETORNO01COBRANCA");
    cabecalho = Com(cabecalho, 27, Campo(h, 27, 12));
    // The 48 characters from 47 hold the beneficiary's name and, from 77, the bank's code, by
    // which a reader refuses another bank's return.
    cabecalho = Com(cabecalho, 47, Campo(h, 47, 48));
    cabecalho = Com(cabecalho, 95, Campo(h, 95, 6));
    // This fixes the file number, so the 17 that the round trip expects comes from here and not
    // from the remittance.
    cabecalho = Com(cabecalho, 109, "00017");
    cabecalho = Com(cabecalho, 395, "000001");
    retorno << cabecalho;
    // The header and the trailer are left out: a remittance of 3 titles has 5 records, and i runs
    // from 1 to 3.
    for (int i = 1; i + 1 < ARemessa.size(); ++i) {
        const QString r = ARemessa[i];
        QString d = QString(400, u' ');
        d = Com(d, 1, Campo(r, 1, 29));
        d = Com(d, 38, Campo(r, 38, 33));      // seu número, nosso número
        d = Com(d, 83, Campo(r, 84, 3));       // portfolio
        d = Com(d, 86, Campo(r, 63, 8) + "0"); // nosso número and its digit
        d = Com(d, 108, "I06" + ACredito);     // occurrence and its date
        d = Com(d, 117, Campo(r, 111, 10));    // document number
        // The due date moves from 121 to 147 and the 13-digit value from 127 to 153.
        d = Com(d, 147, Campo(r, 121, 6) + Campo(r, 127, 13) + "3410057 ");
        d = Com(d, 174, Campo(r, 148, 2) + "0000000000210"); // species, fee
        // Remittance and return order these amounts differently. The one at 180 in the remittance
        // comes last here, so the three fields cannot be copied as one block; swapping them would
        // mix up the tax, rebate and discount that the round trip compares.
        d = Com(d, 215, Campo(r, 193, 13) + Campo(r, 206, 13) + Campo(r, 180, 13));
        // Three fields of 13 digits fill 254 to 292. The middle one, at 267, takes the interest
        // from 161 of the remittance; the last, at 280, holds the other credits and stays zero.
        d = Com(d, 254, QString(13, u'0') + Campo(r, 161, 13) + QString(13, u'0'));
        d = Com(d, 296, ACredito);
        d = Com(d, 325, Campo(r, 235, 30));
        d = Com(d, 395, Campo(r, 395, 6));
        retorno << d;
    }
    retorno << Com(Com(QString(400, u' '), 1, "9201341"), 395, Campo(ARemessa.last(), 395, 6));
    return retorno;
}

} // namespace

TEST(Cnab400Itau, RemittanceMatchesTheExpectedFilesByteForByte)
{
    QTemporaryDir pasta;
    for (const char *banco : {"341", "653"}) {
        for (int titulos : {1, 3}) {
            auto cobranca = Lote(banco, titulos);
            cobranca->SetNomeArquivo(pasta.filePath("remessa.rem"));
            ASSERT_TRUE(cobranca->GerarRemessa()) << banco;
            // Lote is given no movement here, so the check shows that writing leaves the batch
            // marked as a remittance.
            EXPECT_EQ(cobranca->TipoMovimento(), tmRemessa);
            const QString esperado =
                Caminho(QStringLiteral("%1-cnab400-%2.rem").arg(banco).arg(titulos));
            EXPECT_EQ(Bytes(pasta.filePath("remessa.rem")), Bytes(esperado))
                << esperado.toStdString();
        }
    }
}

TEST(Cnab400Itau, RemittanceWithoutTitlesIsRefusedAndWritesNothing)
{
    QTemporaryDir pasta;
    const QString nome = pasta.filePath("remessa.rem");
    QFile anterior(nome);
    ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
    // The old content is the probe: if the file were opened for writing before the titles are
    // checked, "anterior" would be lost.
    anterior.write("anterior");
    anterior.close();
    TblCobranca cobranca(nullptr);
    cobranca.SetNomeArquivo(nome);
    // The batch itself refuses here, before any bank's writer is reached, so the wording differs
    // from the one that the writers give for an empty batch.
    EXPECT_EQ(ErrorOf([&] { cobranca.GerarRemessa(); }),
              "Não há títulos para gerar arquivo remessa. A coleção de títulos está vazia");
    EXPECT_EQ(Bytes(nome), "anterior");
}

TEST(Cnab400Itau, RemittanceRefusalsLeaveTheFileAsItWas)
{
    struct Caso {
        const char *nome;
        std::function<void(TblTitulo *)> estraga;
        const char *mensagem;
    };
    // Each message names record 3, because the header is record 1, the valid first title record 2
    // and the spoiled title record 3. The year 2070 is the first beyond the range that two digits
    // stand for, 1970 to 2069.
    const Caso casos[] = {
        {"another bank's title",
         [](TblTitulo *t) { t->Cedente()->ContaBancaria()->Banco()->SetCodigo("237"); },
         "Titulo não pertence ao banco 341 - Banco Itaú S.A."},
        {"an occurrence the layout lacks",
         [](TblTitulo *t) { t->SetTipoOcorrencia(toRemessaConcederDesconto); },
         "Ocorrência inválida em remessa - Nosso número: 12345678 / Seu número: NF 1001/1"},
        {"a nosso número that would be cut", [](TblTitulo *t) { t->SetNossoNumero("123456789"); },
         "Remessa não gerada: campo NossoNumero (registro 3, posições 63 a 70) \"123456789\" "
         "excede 8 dígitos - Nosso número: 123456789 / Seu número: NF 1001/1"},
        {"a tax number with signs",
         [](TblTitulo *t) { t->Sacado()->SetNumeroCPFCGC("123.456.789-09"); },
         "Remessa não gerada: campo NumeroCPFCGC (registro 3, posições 221 a 234) "
         "\"123.456.789-09\" não é numérico - Nosso número: 12345678 / Seu número: NF 1001/1"},
        {"no due date", [](TblTitulo *t) { t->SetDataVencimento(0); },
         "Remessa não gerada: campo DataVencimento (registro 3, posições 121 a 126) data não "
         "informada - Nosso número: 12345678 / Seu número: NF 1001/1"},
        {"a due date beyond two-digit years",
         [](TblTitulo *t) { t->SetDataVencimento(EncodeDate(2070, 1, 1)); },
         "Remessa não gerada: campo DataVencimento (registro 3, posições 121 a 126) o ano 2070 "
         "não cabe em dois dígitos (1970 a 2069) - Nosso número: 12345678 / Seu número: NF "
         "1001/1"},
        {"a negative value", [](TblTitulo *t) { t->SetValorAbatimento(Currency::Parse("-1")); },
         "Remessa não gerada: campo ValorAbatimento (registro 3, posições 206 a 218) valor "
         "negativo -1,00 - Nosso número: 12345678 / Seu número: NF 1001/1"},
    };
    QTemporaryDir pasta;
    const QString nome = pasta.filePath("remessa.rem");
    for (const Caso &c : casos) {
        auto cobranca = Lote("341", 1);
        cobranca->SetNomeArquivo(nome);
        // The spoiled title goes behind a valid one, so the error appears when part of the
        // remittance has already been formed. Even then nothing may reach the file.
        auto segundo = cnabtest::Titulo("341", 0);
        c.estraga(segundo.get());
        cobranca->Titulos()->Add(segundo.get());
        // The file is written anew for each case, so that a case that damaged it could not spoil
        // the check of the next.
        QFile anterior(nome);
        ASSERT_TRUE(anterior.open(QIODevice::WriteOnly));
        anterior.write("anterior");
        anterior.close();
        EXPECT_EQ(ErrorOf([&] { cobranca->GerarRemessa(); }), QString::fromUtf8(c.mensagem))
            << c.nome;
        EXPECT_EQ(Bytes(nome), "anterior") << c.nome;
    }
}

TEST(Cnab400Itau, RemittanceFieldsOfTheLayout)
{
    auto cobranca = Lote("341", 2);
    TblTitulo *t = cobranca->Titulos()->GetItem(0);
    // Thirty small letters test two rules at once: the field keeps 25 characters and is written in
    // capitals.
    t->SetSeuNumero(QString(30, u'x'));
    t->SetAceiteDocumento(adSim);
    t->SetDataDesconto(0);
    const QStringList r = Remessa(cobranca.get());
    ASSERT_EQ(r.size(), 4);
    // The sequence at 395 to 400 counts every record, header and trailer included, so two titles
    // give 000001 to 000004.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Campo(r[i], 395, 6), QStringLiteral("%1").arg(i + 1, 6, 10, QChar(u'0')));
    EXPECT_EQ(Campo(r[1], 38, 25), QString(25, u'X')); // a longer seu número keeps its first 25
    EXPECT_EQ(Campo(r[1], 150, 1), "A");
    // A discount date of 0 means none and is written as six zeros, whereas a missing due date is
    // refused.
    EXPECT_EQ(Campo(r[1], 174, 6), "000000");
    // Thirteen digits with two implied decimals: this is 1.234,56.
    EXPECT_EQ(Campo(r[1], 127, 13), "0000000123456");
    EXPECT_EQ(Campo(r[1], 235, 30), "JOSE DA CONCEICAO             ");
}

TEST(Cnab400Itau, ReadsThePublishedReturnWhole)
{
    TblCobranca cobranca(nullptr);
    cobranca.SetNomeArquivo(Caminho("341-cnab400-return.ret"));
    ASSERT_TRUE(cobranca.LerRetorno());
    EXPECT_EQ(cobranca.LayoutArquivo(), laCNAB400);
    EXPECT_EQ(cobranca.TipoMovimento(), tmRetorno);
    EXPECT_EQ(cobranca.NumeroArquivo(), 25);
    EXPECT_EQ(cobranca.DataArquivo(), EncodeDate(2013, 5, 20));
    ASSERT_EQ(cobranca.Titulos()->Count(), 52);
    int liquidados = 0;
    Currency total;
    for (int i = 0; i < 52; ++i) {
        const TblTitulo *t = cobranca.Titulos()->GetItem(i);
        // The comparison gives 1 or 0, so this counts the paid titles. Of the 52, the last is a
        // write-off, which leaves 51.
        liquidados += t->TipoOcorrencia() == toRetornoLiquidado;
        total += t->ValorDocumento();
        EXPECT_EQ(t->Cedente()->Nome(), "PLUTO ALTO ELENTAS LTDA ME");
        EXPECT_EQ(t->Cedente()->ContaBancaria()->Banco()->Codigo(), "341");
    }
    EXPECT_EQ(liquidados, 51);
    const TblTitulo *primeiro = cobranca.Titulos()->GetItem(0);
    EXPECT_EQ(primeiro->NossoNumero(), "00000011");
    EXPECT_EQ(primeiro->Carteira(), "109");
    EXPECT_EQ(primeiro->Cedente()->TipoInscricao(), tiPessoaJuridica);
    EXPECT_EQ(primeiro->Cedente()->NumeroCPFCGC(), "16733872000107");
    EXPECT_EQ(primeiro->Cedente()->ContaBancaria()->CodigoAgencia(), "0730");
    EXPECT_EQ(primeiro->Cedente()->ContaBancaria()->NumeroConta(), "03511");
    // This layout has no separate beneficiary code, so the reader is expected to give the account
    // number for both.
    EXPECT_EQ(primeiro->Cedente()->CodigoCedente(), "03511");
    EXPECT_EQ(primeiro->ValorDocumento(), Currency::Parse("40,00"));
    EXPECT_EQ(primeiro->ValorDespesaCobranca(), Currency::Parse("2,10"));
    EXPECT_EQ(primeiro->EspecieDocumento(), edOutros);
    EXPECT_EQ(primeiro->DataCredito(), EncodeDate(2013, 5, 21));
    const TblTitulo *penultimo = cobranca.Titulos()->GetItem(50);
    EXPECT_EQ(penultimo->NossoNumero(), "27615123");
    EXPECT_EQ(penultimo->ValorMoraJuros(), Currency::Parse("0,98"));
    EXPECT_EQ(penultimo->Sacado()->Nome(), "DIVA LOUZAMARA DO CASTO BLITTO");
    // The write-off (09) carries no credit date: blank positions are no date.
    const TblTitulo *baixado = cobranca.Titulos()->GetItem(51);
    EXPECT_EQ(baixado->TipoOcorrencia(), toRetornoBaixado);
    EXPECT_EQ(baixado->DataCredito(), 0);
    EXPECT_GT(total, Currency());
}

TEST(Cnab400Itau, ReturnFieldsAndCodes)
{
    const QStringList base = RetornoDaRemessa(Remessa(Lote("341", 1).get()));
    auto le = [](const QStringList &ALinhas) { return LerLinhas("341", ALinhas); };
    // A case overwrites one field of the title's record, starting at posicao, and confere checks
    // what the reader made of it. The text must have the field's full width, or old characters
    // would remain behind it.
    struct Caso {
        int posicao;
        const char *valor;
        std::function<void(const TblTitulo *)> confere;
    };
    // Two-digit years from 70 on belong to the 1900s, so 150370 is 15/03/1970 while 150324 is
    // 15/03/2024. Zeros and blanks both mean no date. Unknown codes for occurrence, species or
    // registration type do not stop the reading but become the "other" value. An amount may have
    // blanks around it: 123 between blanks reads as 1,23.
    const Caso casos[] = {
        {296, "150324",
         [](const TblTitulo *t) { EXPECT_EQ(t->DataCredito(), EncodeDate(2024, 3, 15)); }},
        {296, "150370",
         [](const TblTitulo *t) { EXPECT_EQ(t->DataCredito(), EncodeDate(1970, 3, 15)); }},
        {296, "000000", [](const TblTitulo *t) { EXPECT_EQ(t->DataCredito(), 0); }},
        {296, "      ", [](const TblTitulo *t) { EXPECT_EQ(t->DataCredito(), 0); }},
        // Paid (06) and paid at the notary's office (08) are both paid; the codes beside them
        // are not.
        {109, "06", [](const TblTitulo *t) { EXPECT_EQ(t->TipoOcorrencia(), toRetornoLiquidado); }},
        {109, "08", [](const TblTitulo *t) { EXPECT_EQ(t->TipoOcorrencia(), toRetornoLiquidado); }},
        {109, "07",
         [](const TblTitulo *t) { EXPECT_EQ(t->TipoOcorrencia(), toRetornoOutrasOcorrencias); }},
        {109, "09", [](const TblTitulo *t) { EXPECT_EQ(t->TipoOcorrencia(), toRetornoBaixado); }},
        {109, "99",
         [](const TblTitulo *t) { EXPECT_EQ(t->TipoOcorrencia(), toRetornoOutrasOcorrencias); }},
        {109, "28",
         [](const TblTitulo *t) { EXPECT_EQ(t->TipoOcorrencia(), toRetornoDebitoTarifas); }},
        {109, "45",
         [](const TblTitulo *t) { EXPECT_EQ(t->TipoOcorrencia(), toRetornoDespesasProtesto); }},
        {174, "  ", [](const TblTitulo *t) { EXPECT_EQ(t->EspecieDocumento(), edOutros); }},
        {174, "13", [](const TblTitulo *t) { EXPECT_EQ(t->EspecieDocumento(), edNotaDebito); }},
        {174, "55", [](const TblTitulo *t) { EXPECT_EQ(t->EspecieDocumento(), edOutros); }},
        {2, "01",
         [](const TblTitulo *t) { EXPECT_EQ(t->Cedente()->TipoInscricao(), tiPessoaFisica); }},
        {2, "XX", [](const TblTitulo *t) { EXPECT_EQ(t->Cedente()->TipoInscricao(), tiOutro); }},
        {280, "        123  ",
         [](const TblTitulo *t) { EXPECT_EQ(t->ValorOutrosCreditos(), Currency::Parse("1,23")); }},
    };
    for (const Caso &c : casos) {
        QStringList linhas = base;
        linhas[1] = Com(linhas[1], c.posicao, c.valor);
        auto cobranca = le(linhas);
        ASSERT_EQ(cobranca->Titulos()->Count(), 1) << c.posicao << " " << c.valor;
        c.confere(cobranca->Titulos()->GetItem(0));
        // The return has no registration type for the payer, so tiOutro is expected whatever the
        // case changed.
        EXPECT_EQ(cobranca->Titulos()->GetItem(0)->Sacado()->TipoInscricao(), tiOutro);
    }
    // A credit-sharing record (4) is passed over.
    QStringList comRateio = base;
    // The extra record goes between the title and the trailer. The count must stay 1, so it
    // neither becomes a title nor ends the reading.
    comRateio.insert(2, Com(QString(400, u' '), 1, "4"));
    EXPECT_EQ(le(comRateio)->Titulos()->Count(), 1);
}

TEST(Cnab400Itau, ReturnRefusalsNameTheLineAndTheFieldAndApplyNothing)
{
    const QStringList base = RetornoDaRemessa(Remessa(Lote("341", 3).get()));
    struct Caso {
        const char *nome;
        std::function<void(QStringList &)> estraga;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"impossible credit date", [](QStringList &l) { l[2] = Com(l[2], 296, "310224"); },
         "Linha 3 do retorno, campo DataCredito (posições 296 a 301): \"310224\" não é uma data "
         "válida"},
        {"letters in an amount", [](QStringList &l) { l[3] = Com(l[3], 160, "12A"); },
         "Linha 4 do retorno, campo ValorDocumento (posições 153 a 165): \"000000012A001\" não é "
         "um número"},
        {"no occurrence", [](QStringList &l) { l[1] = Com(l[1], 109, "  "); },
         "Linha 2 do retorno, campo TipoOcorrencia (posições 109 a 110): não foi informado"},
        {"short line", [](QStringList &l) { l[2].chop(1); },
         "Linha 3 do retorno: o registro tem 399 caracteres, o layout pede 400"},
        {"unknown record kind", [](QStringList &l) { l[2] = Com(l[2], 1, "7"); },
         "Linha 3 do retorno: tipo de registro \"7\" desconhecido no layout CNAB400"},
        {"no trailer", [](QStringList &l) { l.removeLast(); },
         "Linha 4 do retorno: o arquivo termina sem o registro trailer"},
        {"a record after the trailer", [](QStringList &l) { l.append(l[1]); },
         "Linha 6 do retorno: registro após o trailer do arquivo"},
        {"not a return", [](QStringList &l) { l[0] = Com(l[0], 1, "01REMESSA01"); },
         "retorno.ret não é um arquivo de retorno de cobrança"},
        {"another bank", [](QStringList &l) { l[0] = Com(l[0], 77, "653"); },
         "Este não é um retorno de cobrança do banco 341 - Banco Itaú S.A."},
    };
    for (const Caso &c : casos) {
        QStringList linhas = base;
        c.estraga(linhas);
        TblCobranca cobranca(nullptr);
        cobranca.SetNomeArquivo("retorno.ret");
        // The batch already holds a title before reading. The count of 0 expected below therefore
        // shows that a refused return also removes what was there, and does not just add nothing.
        cobranca.Titulos()->Add(cnabtest::Titulo("341", 0).get());
        TStringList lista;
        lista.AddStrings(linhas);
        TblCobranca *ponteiro = &cobranca;
        EXPECT_EQ(ErrorOf([&] { TblBanco341().LerRetorno(ponteiro, &lista); }),
                  QString::fromUtf8(c.mensagem))
            << c.nome;
        EXPECT_EQ(cobranca.Titulos()->Count(), 0) << c.nome;
        EXPECT_EQ(cobranca.NumeroArquivo(), 0) << c.nome;
        EXPECT_EQ(cobranca.DataArquivo(), 0) << c.nome;
    }
    TblCobranca vazia(nullptr);
    TStringList nada;
    TblCobranca *ponteiro = &vazia;
    EXPECT_EQ(ErrorOf([&] { TblBanco341().LerRetorno(ponteiro, &nada); }),
              "O retorno está vazio. Não há dados para processar");
    // Bank 653's reader names its own bank.
    QStringList itau = base;
    TStringList lista;
    lista.AddStrings(itau);
    // The lines are a valid return of bank 341, so the bank code in the header is the one reason
    // to refuse them, although both banks share the layout.
    EXPECT_EQ(ErrorOf([&] { TblBanco653().LerRetorno(ponteiro, &lista); }),
              "Este não é um retorno de cobrança do banco 653 - Banco Indusval S. A. - Voiter");
}

TEST(Cnab400Itau, RoundTripGivesBackTheTitlesValuesAndDates)
{
    for (const char *banco : {"341", "653"}) {
        auto remessa = Lote(banco, 3);
        QStringList retorno = RetornoDaRemessa(Remessa(remessa.get()));
        // The bank code is set explicitly, as each reader accepts just its own.
        retorno[0] = Com(retorno[0], 77, banco);
        auto lido = LerLinhas(banco, retorno);
        EXPECT_EQ(lido->NumeroArquivo(), 17);
        EXPECT_EQ(lido->DataArquivo(), EncodeDate(2024, 3, 15));
        ASSERT_EQ(lido->Titulos()->Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const TblTitulo *a = remessa->Titulos()->GetItem(i);
            const TblTitulo *b = lido->Titulos()->GetItem(i);
            // The nosso número has a fixed width of eight digits, so a shorter one comes back with
            // leading zeros.
            EXPECT_EQ(b->NossoNumero(), FormatarCampo(a->NossoNumero(), 8, false, u'0'));
            EXPECT_EQ(b->SeuNumero().trimmed(), a->SeuNumero());
            EXPECT_EQ(b->Carteira(), a->Carteira());
            EXPECT_EQ(b->Cedente()->NumeroCPFCGC(), a->Cedente()->NumeroCPFCGC());
            EXPECT_EQ(b->Cedente()->Nome(),
                      FormatarCampo(a->Cedente()->Nome(), 30, true, u' ').trimmed());
            EXPECT_EQ(b->Cedente()->ContaBancaria()->CodigoAgencia(),
                      a->Cedente()->ContaBancaria()->CodigoAgencia());
            EXPECT_EQ(b->Cedente()->ContaBancaria()->NumeroConta(),
                      a->Cedente()->ContaBancaria()->NumeroConta());
            // The payer's name keeps the blanks that fill it to 30 characters, while the
            // beneficiary's name above comes back trimmed. The expected values differ for that
            // reason and should not be made alike.
            EXPECT_EQ(b->Sacado()->Nome(), FormatarCampo(a->Sacado()->Nome(), 30, true, u' '));
            EXPECT_EQ(b->ValorDocumento(), a->ValorDocumento());
            EXPECT_EQ(b->ValorIOF(), a->ValorIOF());
            EXPECT_EQ(b->ValorAbatimento(), a->ValorAbatimento());
            EXPECT_EQ(b->ValorDesconto(), a->ValorDesconto());
            EXPECT_EQ(b->ValorMoraJuros(), a->ValorMoraJuros());
            EXPECT_EQ(b->ValorDespesaCobranca(), Currency::Parse("2,10"));
            EXPECT_EQ(b->TipoOcorrencia(), toRetornoLiquidado);
            // This is the default ACredito of the builder, 180424, with its two-digit year read as
            // 2024.
            EXPECT_EQ(b->DataCredito(), EncodeDate(2024, 4, 18));
        }
    }
}
