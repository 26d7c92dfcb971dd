/*
 * Prints boletos by turning each queued document into a title object of the boleto library. The
 * constructor keeps its own copy of the account's title. Printing starts from a fresh copy of it
 * per document, overlays payer, dates, values, number and instructions, and hands the result to
 * the hook in Saida or, when that is empty, to the printer. The hook is static, so every instance
 * shares it.
 */
#include "banking/engine/CobreBemX.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

TDateTime Data(const QString &ATexto)
{
    // Blank text becomes day zero instead of reaching StrToDate, which raises on text that is no
    // date.
    return ATexto.trimmed().isEmpty() ? TDateTime(0) : StrToDate(ATexto);
}

} // namespace

TCobreBemX::TCobreBemX(const TblTitulo &AConta) : FConta(std::make_unique<TblTitulo>(nullptr))
{
    FConta->Assign(&AConta);
}

int TCobreBemX::MascaraNossoNumero() const
{
    // The nosso número's width at the account's banks: the widest the library's banks take.
    static const QMap<QString, int> larguras = {{"001", 17}, {"033", 12}, {"104", 17}, {"237", 11},
                                                {"341", 8},  {"748", 8},  {"756", 7}};
    // A bank code missing from the table gets 11; the keys are three-character text, so "1" would
    // not match "001".
    return larguras.value(FConta->Cedente()->ContaBancaria()->Banco()->Codigo(), 11);
}

std::function<void(TblTitulo &)> &TCobreBemX::Saida()
{
    static std::function<void(TblTitulo &)> saida;
    return saida;
}

void TCobreBemX::ImprimeBoletosSemPreview()
{
    for (const auto &d : DocumentosCobranca.Itens) {
        // The account's boleto with the document's payer, dates, values and instructions.
        TblTitulo titulo(nullptr);
        titulo.Assign(FConta.get());
        titulo.SetNumeroDocumento(d->NumeroDocumento);
        TblPessoa *sacado = titulo.Sacado();
        sacado->SetNome(d->NomeSacado);
        const bool juridica = !d->CNPJSacado.isEmpty();
        sacado->SetTipoInscricao(juridica ? tiPessoaJuridica : tiPessoaFisica);
        sacado->SetNumeroCPFCGC(juridica ? d->CNPJSacado : d->CPFSacado);
        TblEndereco *e = sacado->Endereco();
        e->SetRua(d->EnderecoSacado);
        e->SetBairro(d->BairroSacado);
        e->SetCidade(d->CidadeSacado);
        e->SetEstado(d->EstadoSacado);
        e->SetCEP(d->CepSacado);
        titulo.SetDataDocumento(Data(d->DataDocumento));
        titulo.SetDataVencimento(Data(d->DataVencimento));
        titulo.SetDataProcessamento(Data(d->DataProcessamento));
        titulo.SetValorDocumento(Currency::FromDouble(d->ValorDocumento));
        titulo.SetValorDesconto(Currency::FromDouble(d->ValorDesconto));
        // A nonzero percentage wins over the fixed amount: 0.1 on 500.00 gives 0.50.
        titulo.SetValorMoraJuros(Currency::FromDouble(
            d->PercentualJurosDiaAtraso != 0 ? d->ValorDocumento * d->PercentualJurosDiaAtraso / 100
                                             : d->ValorJurosDiaAtraso));
        titulo.SetNossoNumero(d->NossoNumero);
        // Drops the instructions copied from the account's title.
        titulo.Instrucoes()->Clear();
        if (!d->PadroesBoleto.InstrucoesCaixa.isEmpty())
            titulo.Instrucoes()->Add(d->PadroesBoleto.InstrucoesCaixa);
        if (Saida())
            Saida()(titulo);
        else
            titulo.Imprimir();
    }
}
