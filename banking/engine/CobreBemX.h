// The boleto component of the accounts that print through one ("CobreBemX.ContaCorrente"), as a
// layer of this system: the members the print engine sets (its documents, their payer, dates,
// values, nosso número and cashier instructions, the printed layout) and the print, which
// renders each document through the boleto library's own page for the account it was made for.
#pragma once

#include "banking/boleto/blCobranca.h"

#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A document's e-mail address of its payer.
struct TEnderecoEmailSacado {
    QString Nome, Endereco;
};

// A boleto document of the component, with the members the engine writes.
struct TDocumentoCobranca {
    QString NumeroDocumento, NomeSacado, CPFSacado, CNPJSacado, EnderecoSacado, BairroSacado,
        CidadeSacado, EstadoSacado, CepSacado;
    QString DataDocumento, DataVencimento, DataProcessamento; // "dd/mm/yyyy"
    double ValorDocumento = 0, ValorJurosDiaAtraso = 0, PercentualJurosDiaAtraso = 0,
           valorMultaAtraso = 0, PercentualMultaAtraso = 0, ValorDesconto = 0;
    int ValorOutrosAcrescimos = 0;
    struct {
        QString Demonstrativo, InstrucoesCaixa;
    } PadroesBoleto;
    std::vector<TEnderecoEmailSacado> EnderecosEmailSacado;
    struct {
        int Imprime = 0, EnviaEmail = 0, GravaRemessa = 0;
    } ControleProcessamentoDocumento;
    QString NossoNumero;
    bool CalculaDacNossoNumero = false;
};

class TCobreBemX {
public:
    // The component for the account that AConta's beneficiary, bank account and wallet
    // describe (a copy is kept).
    explicit TCobreBemX(const TblTitulo &AConta);

    struct TDocumentos {
        std::vector<std::unique_ptr<TDocumentoCobranca>> Itens;
        void Clear() { Itens.clear(); }
        TDocumentoCobranca *Add()
        {
            Itens.push_back(std::make_unique<TDocumentoCobranca>());
            return Itens.back().get();
        }
    } DocumentosCobranca;
    struct {
        struct {
            QString LayoutBoleto, HTMLReciboPersonalizado;
        } PadroesBoletoImpresso;
    } PadroesBoleto;
    // The nosso número's digits the account's bank gives it (its check digit apart).
    int MascaraNossoNumero() const;

    // Prints every document without preview, each on the library's page.
    void ImprimeBoletosSemPreview();
    // Where a document's boleto goes; empty: the printer (TblTitulo::Imprimir). Tests set it.
    static std::function<void(TblTitulo &)> &Saida();

private:
    std::unique_ptr<TblTitulo> FConta;
};
