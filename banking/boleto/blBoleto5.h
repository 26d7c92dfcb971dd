// The boleto page: the general layout TBoleto (delivery receipt, payer's receipt, registration
// section and compensation section, at the layout's pixel geometry on A4 portrait) and its
// filling from a title. The layouts of banks 021 and 104 and of bank 399's unregistered
// collection derive from it and change what differs (blBoleto021, blBoleto104,
// blBoleto5SemRegistro).
#pragma once

#include "banking/boleto/blCobranca.h"
#include "platform/report/QuickRpt.h"

#include <memory>
#include <utility>
#include <vector>

// The components of one band that the fillings set; one that a layout lacks stays nullptr and
// is left out.
struct TFaixaBoleto {
    enum TTipo { Entrega, Recibo, Registro, Compensacao };
    TTipo Tipo = Compensacao;
    TQRCustomBand *Banda = nullptr;
    // The band's logo pictures by logo name ("" is the bank-399 logo), all at the same place.
    std::vector<std::pair<QString, TQRImage *>> Logos;
    TQRLabel *NomeBanco = nullptr, *CodigoBanco = nullptr, *LinhaDigitavel = nullptr;
    TQRLabel *LblLocalPagamento = nullptr, *LocalPagamento = nullptr, *DataVencimento = nullptr;
    TQRLabel *LblNomeCedente = nullptr, *NomeCedente = nullptr, *EnderecoCedente = nullptr;
    TQRLabel *AgenciaCodigoCedente = nullptr, *DataDocumento = nullptr;
    TQRLabel *NumeroDocumento = nullptr, *EspecieDocumento = nullptr, *Aceite = nullptr;
    TQRLabel *DataProcessamento = nullptr, *NossoNumero = nullptr, *UsoBanco = nullptr;
    TQRLabel *CIP = nullptr, *Carteira = nullptr, *EspecieMoeda = nullptr;
    TQRLabel *QuantidadeMoeda = nullptr, *ValorMoeda = nullptr, *ValorDocumento = nullptr;
    TQRLabel *LblInstrucoes = nullptr;
    TQRMemo *Instrucoes = nullptr;
    TQRImage *QRCode = nullptr;
    TQRLabel *ValorDescontoAbatimento = nullptr, *ValorDescontoAbatimentoB = nullptr;
    TQRLabel *ValorMoraMulta = nullptr, *ValorMoraMultaB = nullptr, *ValorCobrado = nullptr;
    TQRLabel *LblOutrasDeducoes = nullptr, *LblOutrosAcrescimos = nullptr;
    TQRLabel *SacadoNome = nullptr, *SacadoCPFCGC = nullptr, *SacadoRuaNumeroComplemento = nullptr;
    TQRLabel *SacadoCEPBairroCidadeEstado = nullptr, *CodigoBaixa = nullptr;
    TQRLabel *LblSacadoAvalista = nullptr, *SacadoAvalistaNome = nullptr;
    TQRLabel *SacadoAvalistaCPFCGC = nullptr;
    // The payer's receipt's two head titles.
    TQRLabel *LblReciboSacado = nullptr, *LblReciboPagador = nullptr;
};

class TBoleto : public TQuickRep {
    ORLEX_CLASS(TBoleto)
public:
    explicit TBoleto(TComponent *AOwner);
    ~TBoleto() override;

    TQRBand *QRBandComprovanteEntrega = nullptr;
    TQRSubDetail *QRSubDetail1 = nullptr;
    TQRSubDetail *QRFichaRegistro = nullptr;
    TQRBand *bandDetalhe = nullptr;
    // The bar code of the compensation section, drawn as its bars.
    TQRDrawing *imgCodigoBarras3 = nullptr;

    TFaixaBoleto &Faixa(TFaixaBoleto::TTipo ATipo) { return FFaixas[ATipo]; }
    // A component of the layout by name (nullptr when it has none of that name and kind).
    template <class T> T *Componente(const QString &ANome) const
    {
        return dynamic_cast<T *>(FindComponent(ANome));
    }

    // Fills the page from the title, which is not changed. One page may be filled again and
    // again, title after title, on every layout: each filling starts from the layout as it was
    // built and keeps nothing of the title before. Raises "Nosso Número em branco ou
    // Inválido (...)!" for an empty or zero nosso número, the number parser's error for one that
    // is not a number, and "O banco ... não está disponível" for a bank without rule class.
    void Preencher(TblTitulo *ATitulo);

    // The folder whose pictures, named by the bank's three-digit code ("341.png"), show in the
    // bank heads in place of the bank's name: orlex/boleto/logos under the user's data folder.
    static QString PastaLogos();

protected:
    enum class TVariante { Geral, Banco021, Banco104, SemRegistro };
    TBoleto(TComponent *AOwner, TVariante AVariante);
    TVariante Variante() const { return FVariante; }
    // What a layout of its own fills beyond the general filling, at its end.
    virtual void PreencheVariante(TblTitulo *ATitulo) {}

    // Layout helpers for the variants: a label (font height in pixels at 96 dpi), a line.
    TQRLabel *Rotulo(TQRCustomBand *ABanda, const QString &ANome, double AX, double AY, double AW,
                     double AH, int APixels, const QString &ATexto,
                     TAlignment AAlinhamento = taLeftJustify, bool ANegrito = false);
    TQRShape *Linha(TQRCustomBand *ABanda, double AX1, double AY1, double AX2, double AY2);
    // Frees the component and forgets it in the bands' lists.
    void Remove(TComponent *AComponente);
    // Every component of the band below AY moves down by ADy (lines that cross AY grow).
    void Desloca(TQRCustomBand *ABanda, double AY, double ADy);

private:
    void MontaCabecalho(TFaixaBoleto &AFaixa, const QString &ASufixoLogo, int ACodigoPixels);
    void MontaEntrega();
    void MontaGrade(TFaixaBoleto &AFaixa, const QString &ASufixo, double ADy);
    void MontaRecibo();
    void MontaRegistro();
    void MontaCompensacao();

    struct TTextos;
    void PreencheCabecalho(TFaixaBoleto &AFaixa, const TTextos &ATextos);
    void PreencheEntrega(const TTextos &ATextos);
    void PreencheGrade(TFaixaBoleto &AFaixa, const TTextos &ATextos);
    void MostraLogo(TFaixaBoleto &AFaixa, const QString &ALogo, const QString &ABanco,
                    bool AAFrente);

    // The layout as built (texts, visibility, places, sizes, fonts, pictures, drawing order,
    // the bands' state and height), kept at the first filling and set again before each next.
    struct TMolde;
    void RestauraMolde();

    TVariante FVariante;
    TFaixaBoleto FFaixas[4];
    std::unique_ptr<TMolde> FMolde;
};

namespace orlex::banking {
// A font of the page: Arial, height in pixels at 96 dpi (8 pixels are 6 points), or points.
void AlturaFonte(TQRPrintable *AComponente, int APixels);
void TamanhoFonte(TQRPrintable *AComponente, int APontos);
} // namespace orlex::banking
