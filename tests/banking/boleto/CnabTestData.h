// Shared pieces of the CNAB tests: the batch whose remittances are kept in tests/data/banking/
// cnab (written field by field from the layouts by golden.py there), the files of that folder,
// and a bank that answers a remittance with its return, built from the remittance's records.
#pragma once

#include "banking/boleto/blCnab.h"
#include "banking/boleto/blCobranca.h"
#include "platform/rtl/SysUtils.h"
#include "tests/banking/boleto/BoletoTestData.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace cnabtest {

inline QString Caminho(const QString &ANome)
{
    return orlex::test::TestData(QStringLiteral("banking/cnab/")) + ANome;
}

// A file that cannot be opened and an empty file both give an empty array, so a caller that needs
// content has to check for it.
inline QByteArray Bytes(const QString &ACaminho)
{
    QFile arquivo(ACaminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        return QByteArray();
    return arquivo.readAll();
}

using boletotest::ErrorOf;

// Fills the person in place. The eight texts share one type, so two swapped arguments still
// compile: the order is document, name, street, number, complement, district, postal code, city,
// state.
inline void Sacado(TblPessoa *APessoa, TTipoInscricao ATipo, const char *ADocumento,
                   const char *ANome, const char *ARua, const char *ANumero,
                   const char *AComplemento, const char *ABairro, const char *ACEP,
                   const char *ACidade, const char *AEstado)
{
    APessoa->SetTipoInscricao(ATipo);
    APessoa->SetNumeroCPFCGC(ADocumento);
    APessoa->SetNome(QString::fromUtf8(ANome));
    TblEndereco *e = APessoa->Endereco();
    e->SetRua(QString::fromUtf8(ARua));
    e->SetNumero(ANumero);
    e->SetComplemento(AComplemento);
    e->SetBairro(ABairro);
    e->SetCEP(ACEP);
    e->SetCidade(ACidade);
    e->SetEstado(AEstado);
}

// Title AIndice (0 to 2) of the expected files, for bank ABanco (341, 653 or 104).
inline std::unique_ptr<TblTitulo> Titulo(const QString &ABanco, int AIndice)
{
    // Bank 104 takes its own agency, account, portfolio and seventeen-digit nosso número; any
    // other code gets the short values, with a nosso número of at most eight digits.
    const bool caixa = ABanco == QLatin1String("104");
    auto t = std::make_unique<TblTitulo>(nullptr);
    TblCedente *cedente = t->Cedente();
    cedente->SetTipoInscricao(tiPessoaJuridica);
    cedente->SetNumeroCPFCGC("12345678000190");
    cedente->SetNome(QStringLiteral("Agropecuária Três Irmãos Ltda"));
    cedente->SetCodigoCedente("123456");
    cedente->SetDigitoCodigoCedente("7");
    TblContaBancaria *conta = cedente->ContaBancaria();
    conta->Banco()->SetCodigo(ABanco);
    conta->SetCodigoAgencia(caixa ? "1234" : "0057");
    conta->SetDigitoAgencia("5");
    conta->SetNumeroConta(caixa ? "5678" : "12345");
    conta->SetDigitoConta("6");
    t->SetCarteira(caixa ? "1" : "109");
    // The titles differ on purpose: the first is a registration with interest, discount, protest
    // and instructions, the second a write-off with tax and rebate, the third a protest order with
    // gaps. An index other than 0 or 1 gives the third, so a batch of more than three repeats it.
    switch (AIndice) {
    case 0: {
        t->SetSeuNumero("NF 1001/1");
        t->SetNossoNumero(caixa ? "14000000000012345" : "12345678");
        t->SetTipoOcorrencia(toRemessaRegistrar);
        t->SetNumeroDocumento("1001");
        t->SetDataVencimento(EncodeDate(2024, 4, 15));
        t->SetValorDocumento(Currency::Parse("1234,56"));
        t->SetEspecieDocumento(edDuplicataMercantil);
        t->SetAceiteDocumento(adNao);
        t->SetDataDocumento(EncodeDate(2024, 3, 15));
        t->SetValorMoraJuros(Currency::Parse("0,41"));
        t->SetDataDesconto(EncodeDate(2024, 4, 10));
        t->SetValorDesconto(Currency::Parse("12,34"));
        t->SetDataProtesto(EncodeDate(2024, 4, 25));
        t->SetEmissaoBoleto(ebClienteEmite);
        TStringList instrucoes;
        instrucoes.Add(QStringLiteral("Não receber após 30 dias"));
        instrucoes.Add(QStringLiteral("Multa de 2%"));
        t->SetInstrucoes(instrucoes);
        Sacado(t->Sacado(), tiPessoaFisica, "12345678909", "José da Conceição", "Rua São João",
               "123", "Apto 4", "Centro", "85900", "Toledo", "PR");
        break;
    }
    case 1:
        t->SetSeuNumero("NF 1002");
        t->SetNossoNumero(caixa ? "14000000000012346" : "87654321");
        t->SetTipoOcorrencia(toRemessaBaixar);
        t->SetNumeroDocumento("1002");
        t->SetDataVencimento(EncodeDate(2024, 5, 20));
        t->SetValorDocumento(Currency::Parse("99,90"));
        t->SetEspecieDocumento(edDuplicataServico);
        t->SetAceiteDocumento(adSim);
        t->SetDataDocumento(EncodeDate(2024, 3, 14));
        t->SetValorIOF(Currency::Parse("0,38"));
        t->SetValorAbatimento(Currency::Parse("5,00"));
        t->SetDataBaixa(EncodeDate(2024, 6, 19));
        t->SetEmissaoBoleto(ebBancoEmite);
        Sacado(t->Sacado(), tiPessoaJuridica, "11222333000181", "Comércio de Grãos Ltda",
               "Avenida Brasil", "4500", "", "Jardim Porto Alegre", "85905020", "Toledo", "PR");
        break;
    default:
        // Seu número and acceptance stay unset here, the value is one cent, the postal code is
        // blank and the state has one letter, so a writer's filling of short and missing fields
        // shows. The protest date, 01/12, lies before the due date, 31/12. Changing any of this
        // changes the expected files.
        t->SetNossoNumero(caixa ? "14000000000000007" : "5");
        // Replaces the portfolio set above: outside bank 104 this title goes out under 112 while
        // the other two use 109.
        t->SetCarteira(caixa ? "1" : "112");
        t->SetTipoOcorrencia(toRemessaProtestar);
        t->SetNumeroDocumento("1003-B");
        t->SetDataVencimento(EncodeDate(2024, 12, 31));
        t->SetValorDocumento(Currency::Parse("0,01"));
        t->SetEspecieDocumento(edNotaPromissoria);
        t->SetDataDocumento(EncodeDate(2024, 3, 15));
        t->SetValorMoraJuros(Currency::Parse("0,33"));
        t->SetDataMoraJuros(EncodeDate(2025, 1, 1));
        t->SetDataDesconto(EncodeDate(2024, 12, 20));
        t->SetDataProtesto(EncodeDate(2024, 12, 1));
        t->SetEmissaoBoleto(ebBancoReemite);
        Sacado(t->Sacado(), tiOutro, "9988", "Cooperativa Agrícola", "Linha Sanga Funda", "s/n", "",
               "Interior", "", "Nova Santa Rosa", "P");
        break;
    }
    return t;
}

// The batch of the expected files: file 17 of 15/03/2024 14:05:09 with the first ATitulos
// titles of bank ABanco.
inline std::unique_ptr<TblCobranca> Lote(const QString &ABanco, int ATitulos,
                                         TLayoutArquivo ALayout = laCNAB400)
{
    auto cobranca = std::make_unique<TblCobranca>(nullptr);
    cobranca->SetNumeroArquivo(17);
    cobranca->SetDataArquivo(EncodeDateTime(2024, 3, 15, 14, 5, 9, 0));
    cobranca->SetLayoutArquivo(ALayout);
    // The temporary title is destroyed at the end of this statement, so the batch depends on Add
    // keeping a copy and not the pointer.
    for (int i = 0; i < ATitulos; ++i)
        cobranca->Titulos()->Add(Titulo(ABanco, i).get());
    return cobranca;
}

// The lines of the bank writer's remittance of the batch.
inline QStringList Remessa(TblCobranca *ACobranca)
{
    // The writer is chosen by the bank of the first title, for example TblBanco341 for 341. The
    // batch therefore needs at least one title, and that bank's class must be registered.
    std::unique_ptr<TblRegrasBanco> regras = FindBancoClass(
        "TblBanco" +
        ACobranca->Titulos()->GetItem(0)->Cedente()->ContaBancaria()->Banco()->Codigo())();
    TStringList lista;
    // GerarRemessa takes the pointer by reference, so it needs a named pointer variable and not
    // the address of the list.
    TStringList *linhas = &lista;
    regras->GerarRemessa(ACobranca, linhas);
    QStringList resultado;
    for (int i = 0; i < lista.Count(); ++i)
        resultado << lista.Get(i);
    return resultado;
}

// Writes AValor into a copy of ALinha at the 1-based APosicao.
inline QString Com(QString ALinha, int APosicao, const QString &AValor)
{
    // Overwrites in place: position 3 with "xy" turns "ABCDEF" into "ABxyEF". The line keeps its
    // length while the value ends inside it; a value that runs past the end makes it longer.
    ALinha.replace(APosicao - 1, AValor.size(), AValor);
    return ALinha;
}

inline QString Campo(const QString &ALinha, int APosicao, int ALargura)
{
    // Positions count from 1 as in Com: position 3 and width 2 of "ABCDEF" give "CD". A line that
    // ends early gives a shorter text, without an error.
    return ALinha.mid(APosicao - 1, ALargura);
}

// Reads the return lines through the bank's reader into a new batch.
inline std::unique_ptr<TblCobranca> LerLinhas(const QString &ABanco, const QStringList &ALinhas)
{
    auto cobranca = std::make_unique<TblCobranca>(nullptr);
    cobranca->SetNomeArquivo("retorno.ret");
    TStringList lista;
    lista.AddStrings(ALinhas);
    std::unique_ptr<TblRegrasBanco> regras = FindBancoClass("TblBanco" + ABanco)();
    TblCobranca *ponteiro = cobranca.get();
    // The reader's answer is dropped, so a plain refusal shows in the returned batch alone; an
    // exception goes on to the caller.
    regras->LerRetorno(ponteiro, &lista);
    return cobranca;
}

inline QByteArray ComFinsDeLinha(const QStringList &ALinhas, const char *AFim = "\r\n")
{
    QByteArray bytes;
    // Latin-1 writes one byte for one character, so a column of the layout is also a byte offset;
    // in UTF-8 an accented letter would take two and move the fields after it. The last line gets
    // its ending too.
    for (const QString &linha : ALinhas)
        bytes += linha.toLatin1() + AFim;
    return bytes;
}

} // namespace cnabtest
