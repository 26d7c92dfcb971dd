// The boleto library's core: the title and its parties, account and bank, the owning title
// list, the collection batch, the registry of bank rule classes and the dispatch to them, and the
// bar code object. The shared check-digit routines and the due-date factor are in blDigitos.h,
// the bank rules' fields in blCampos.h; both come with this header. Defined by concern in
// blTitulo.cpp, blCodigoBarras.cpp, blRegistroBancos.cpp, blCobranca.cpp and blTituloPix.cpp.
#pragma once

#include "banking/boleto/blCampos.h"
#include "banking/boleto/blDigitos.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateUtils.h"

#include <QImage>
#include <QString>
#include <QStringBuilder>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

class QIODevice;
namespace orlex::banking::cnab {
class TLinhasRetorno;
}

namespace orlex::banking {

// The free field of a bar code as a bank's rules write it: its 25 characters in place, with no
// text allocated for them. The bar code takes only 25 digits; a join of another length is kept
// as text, for the refusal to name it.
class TCampoLivre {
public:
    static constexpr int Largura = 25;
    TCampoLivre &operator=(QStringView ATexto);
    template <class A, class B> TCampoLivre &operator=(const QStringBuilder<A, B> &AJuncao)
    {
        using Juncao = QConcatenable<QStringBuilder<A, B>>;
        if (Juncao::size(AJuncao) > Largura)
            return Outro(AJuncao);
        QChar *fim = reinterpret_cast<QChar *>(FDigitos);
        Juncao::appendTo(AJuncao, fim);
        FTamanho = int(fim - reinterpret_cast<QChar *>(FDigitos));
        FOutro = QString();
        return *this;
    }
    // Whether 25 characters were written, and those characters.
    bool Completo() const { return FTamanho == Largura; }
    const char16_t *Digitos() const { return FDigitos; }
    // The written text.
    QString Texto() const;

private:
    TCampoLivre &Outro(QString ATexto);
    char16_t FDigitos[Largura];
    int FTamanho = 0;
    QString FOutro;
};
} // namespace orlex::banking

// A property of the library's plain classes: getter Name() (the member itself, read-only),
// setter SetName(), member FName.
#define BL_PROPERTY(Type, Name, Default)                                                           \
public:                                                                                            \
    const Type &Name() const                                                                       \
    {                                                                                              \
        return F##Name;                                                                            \
    }                                                                                              \
    void Set##Name(const Type &value)                                                              \
    {                                                                                              \
        F##Name = value;                                                                           \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type F##Name{Default};

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovanteEntrega { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TEspecieDocumento {
    edAluguel,
    edApoliceSeguro,
    edCheque,
    edContrato,
    edContribuicaoConfederativa,
    edCosseguros,
    edDividaAtivaEstado,
    edDividaAtivaMunicipio,
    edDividaAtivaUniao,
    edDuplicataMercantil,
    edDuplicataMercantialIndicacao,
    edDuplicataRural,
    edDuplicataServico,
    edDuplicataServicoIndicacao,
    edFatura,
    edLetraCambio,
    edMensalidadeEscolar,
    edNotaCreditoComercial,
    edNotaCreditoExportacao,
    edNotaCreditoIndustrial,
    edNotaCreditoRural,
    edNotaDebito,
    edNotaPromissoria,
    edNotaPromissoriaRural,
    edNotaSeguro,
    edOutros,
    edParcelaConsorcio,
    edRecibo,
    edTriplicataMercantil,
    edTriplicataServico,
    edWarrant
};

enum TTipoOcorrencia {
    toRemessaRegistrar,
    toRemessaBaixar,
    toRemessaDebitarEmConta,
    toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento,
    toRemessaConcederDesconto,
    toRemessaCancelarDesconto,
    toRemessaAlterarVencimento,
    toRemessaProtestar,
    toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros,
    toRemessaAlterarNomeEnderecoSacado,
    toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    toRetornoRegistroConfirmado,
    toRetornoRegistroRecusado,
    toRetornoComandoRecusado,
    toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio,
    toRetornoLiquidadoParcialmente,
    toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro,
    toRetornoLiquidadoPorConta,
    toRetornoBaixaSolicitada,
    toRetornoBaixado,
    toRetornoBaixadoPorDevolucao,
    toRetornoBaixadoFrancoPagamento,
    toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar,
    toRetornoBaixaOuLiquidacaoEstornada,
    toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento,
    toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento,
    toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto,
    toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto,
    toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados,
    toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento,
    toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada,
    toRetornoAlteracaoDadosBaixa,
    toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado,
    toRetornoRecebimentoInstrucaoSustarProtesto,
    toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente,
    toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado,
    toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado,
    toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio,
    toRetornoRetiradoDeCartorio,
    toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados,
    toRetornoManutencaoTituloVencido,
    toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado,
    toRetornoDespesasProtesto,
    toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas,
    toRetornoCustasCartorioDistribuidor,
    toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado,
    toRetornoDebitoTarifas,
    toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias
};

// Postal address of a party.
class TblEndereco : public TObject {
    ORLEX_CLASS(TblEndereco)
    BL_PROPERTY(QString, Rua, )
    BL_PROPERTY(QString, Numero, )
    BL_PROPERTY(QString, Complemento, )
    BL_PROPERTY(QString, Bairro, )
    BL_PROPERTY(QString, Cidade, )
    BL_PROPERTY(QString, EMail, )
public:
    // State abbreviation, at most 2 characters; postal code, at most 8.
    QString Estado() const { return FEstado; }
    void SetEstado(const QString &value) { FEstado = value.left(2); }
    QString CEP() const { return FCEP; }
    void SetCEP(const QString &value) { FCEP = value.left(8); }
    void Assign(const TblEndereco *AEndereco);

private:
    QString FEstado;
    QString FCEP;
};

// The bank of an account: its normalised three-digit code, check digit and name.
class TblBanco : public TObject {
    ORLEX_CLASS(TblBanco)
public:
    const QString &Codigo() const { return FCodigo; }
    // Stores the code as three digits (1 and 01 give 001, 2370 gives 370); 000 stores empty.
    void SetCodigo(const QString &value);
    // Modulo11 of the code with highest weight 9; empty for an empty code.
    QString Digito() const;
    // The name given by the bank's rule class.
    QString Nome() const;
    void Assign(const TblBanco *ABanco);

private:
    QString FCodigo;
};

// A bank account of a party, with the correspondent bank and the collection agreement.
class TblContaBancaria : public TObject {
    ORLEX_CLASS(TblContaBancaria)
    BL_PROPERTY(QString, CodigoAgencia, )
    BL_PROPERTY(QString, DigitoAgencia, )
    BL_PROPERTY(QString, PostoAgencia, )
    BL_PROPERTY(QString, NumeroConta, )
    BL_PROPERTY(QString, DigitoConta, )
    BL_PROPERTY(QString, BancoCorrespondente, )
    BL_PROPERTY(QString, CodigoAgenciaCorrespondente, )
    BL_PROPERTY(QString, DigitoAgenciaCorrespondente, )
    BL_PROPERTY(QString, NumeroContaCorrespondente, )
    BL_PROPERTY(QString, DigitoContaCorrespondente, )
    BL_PROPERTY(QString, CIP, )
    BL_PROPERTY(QString, NomeCliente, )
    BL_PROPERTY(QString, TipoConta, )
    BL_PROPERTY(QString, UsoBanco, )
    BL_PROPERTY(QString, TipoContrato, )
    BL_PROPERTY(QString, NumeroContrato, )
    BL_PROPERTY(QString, DigitoContrato, )
    BL_PROPERTY(QString, BoletoResponsabilidade, )
    BL_PROPERTY(int, ImprimirDigitoBoleto, 0)
    BL_PROPERTY(int, NossoNumeroRegraPadrao, 0)
public:
    TblContaBancaria();
    ~TblContaBancaria() override;
    TblBanco *Banco() const { return &FBanco; }
    void Assign(const TblContaBancaria *AContaBancaria);

private:
    mutable TblBanco FBanco;
};

// A party of the boleto (payer, guarantor, and the base of the beneficiary).
class TblPessoa : public TObject {
    ORLEX_CLASS(TblPessoa)
    BL_PROPERTY(TTipoInscricao, TipoInscricao, tiPessoaFisica)
    BL_PROPERTY(QString, NumeroCPFCGC, )
    BL_PROPERTY(QString, Nome, )
    BL_PROPERTY(QString, RazaoSocial, )
    BL_PROPERTY(QString, EnderecoCedente, )
public:
    TblPessoa();
    ~TblPessoa() override;
    // The address and the account are made on first use (a payer read from a return has
    // neither); every read returns the same object, which lives as long as the party.
    TblEndereco *Endereco() const
    {
        if (!FEndereco)
            FEndereco = std::make_unique<TblEndereco>();
        return FEndereco.get();
    }
    TblContaBancaria *ContaBancaria() const
    {
        if (!FContaBancaria) {
            FContaPropria = std::make_unique<TblContaBancaria>();
            FContaBancaria = FContaPropria.get();
        }
        return FContaBancaria;
    }
    void Assign(const TblPessoa *APessoa);

protected:
    // A party whose account is one of its own members (the beneficiary, whose account every
    // title reads) hands it over here; the party then never makes one.
    explicit TblPessoa(TblContaBancaria *AConta);

private:
    mutable std::unique_ptr<TblEndereco> FEndereco;
    mutable std::unique_ptr<TblContaBancaria> FContaPropria;
    mutable TblContaBancaria *FContaBancaria = nullptr;
};

// The beneficiary: a party with its codes at the bank.
class TblCedente : public TblPessoa {
    ORLEX_CLASS(TblCedente)
    BL_PROPERTY(QString, CodigoConvenio, )
    BL_PROPERTY(QString, IdentificacaoEmpresa, )
    BL_PROPERTY(QString, CodigoEmpresaBanco, )
    BL_PROPERTY(QString, CodigoCedente, )
    BL_PROPERTY(QString, DigitoCodigoCedente, )
    BL_PROPERTY(QString, LinhaDigitavelRecibPagador, )
    BL_PROPERTY(bool, Cedente7posicoes, false)
public:
    TblCedente();
    ~TblCedente() override;
    void Assign(const TblCedente *ACedente);

private:
    TblContaBancaria FContaCedente;
};

// PIX issue settings of a title.
class TEmissaoQrCode : public TObject {
    ORLEX_CLASS(TEmissaoQrCode)
    BL_PROPERTY(int, Gerar, 0)
    BL_PROPERTY(QString, ChavePIX, )
    BL_PROPERTY(QString, RecebedorNome, )
    BL_PROPERTY(QString, RecebedorCEP, )
    BL_PROPERTY(QString, RecebedorCidade, )
    BL_PROPERTY(QString, RecebedorUF, )
    BL_PROPERTY(int, Ambiente, 0)
    BL_PROPERTY(int, TimeOut, 0)
    BL_PROPERTY(double, CodigoBanco, 0)
    BL_PROPERTY(QString, ClientID, )
    BL_PROPERTY(QString, ClientSecret, )
    BL_PROPERTY(QString, ArqChavePrivada, )
    BL_PROPERTY(QString, ArqCertificado, )
    BL_PROPERTY(QString, CompradorDocumento, )
    BL_PROPERTY(QString, CompradorNome, )
    BL_PROPERTY(TDateTime, Vencimento, 0)
    BL_PROPERTY(int, DiasPagarAposVenc, 0)
    BL_PROPERTY(double, ValorOriginal, 0)
    BL_PROPERTY(double, ValorAbatimento, 0)
    BL_PROPERTY(int, MultaModaliade, 0)
    BL_PROPERTY(double, MultaValorPerc, 0)
    BL_PROPERTY(int, JurosModaliade, 0)
    BL_PROPERTY(double, JurosValorPerc, 0)
    BL_PROPERTY(int, DescontoModaliade, 0)
    BL_PROPERTY(double, DescontoValorPerc, 0)
    BL_PROPERTY(int, TempoExpiracao, 0)
    BL_PROPERTY(bool, AlterarValor, false)
    BL_PROPERTY(QString, TXID, )
    BL_PROPERTY(QString, idLocation, )
    BL_PROPERTY(QString, Location, )
};

// The result of the last PIX call of a title.
class TQrCodePIX : public TObject {
    ORLEX_CLASS(TQrCodePIX)
    BL_PROPERTY(QString, idLocation, )
    BL_PROPERTY(QString, Location, )
    BL_PROPERTY(QString, QrCode, )
    BL_PROPERTY(QString, IdTX, )
};

class TPIXCobCompleta;
struct TDadosPagamento;
using TPagamentoPix = TDadosPagamento;

// The result of an immediate-charge query of a title: the title's PIX data, the complete charge,
// its payment data and the JSON texts of the query; the caller owns it.
class TConsultaImediata : public TObject {
    ORLEX_CLASS(TConsultaImediata)
    BL_PROPERTY(QString, ConsultaJson, )
    BL_PROPERTY(QString, RetornoJson, )
public:
    TConsultaImediata();
    ~TConsultaImediata() override;
    TQrCodePIX *QrCodePIX() const { return FQrCodePIX.get(); }
    TPIXCobCompleta *CobCompleta() const { return FCobCompleta.get(); }
    TPagamentoPix *DadosPagamento() const { return FDadosPagamento.get(); }

private:
    std::unique_ptr<TQrCodePIX> FQrCodePIX;
    std::unique_ptr<TPIXCobCompleta> FCobCompleta;
    std::unique_ptr<TPagamentoPix> FDadosPagamento;
};

// The 44 digits of a boleto's bar code, its digitable line and its Interleaved 2 of 5 image.
class TblCodigoBarras : public TObject {
    ORLEX_CLASS(TblCodigoBarras)
    BL_PROPERTY(QString, Codigo, )
public:
    // "00190.50095 40144.816069 06809.350314 3 37370000000100": the five fields of the line.
    // Raises EConvertError unless Codigo holds exactly 44 digits.
    QString LinhaDigitavel() const;
    // A new image, 50 pixels high, narrow elements 1 pixel and wide ones 3, no quiet zone; a
    // code with a non-digit shows the text "Erro" instead (that path needs a QGuiApplication).
    QImage Imagem() const;
    // The bars of that symbol, each as its start and width in narrow modules, and the symbol's
    // whole width in modules (ALargura); no bars for a code with a non-digit.
    std::vector<std::pair<int, int>> Barras(int *ALargura = nullptr) const;
};

// The boleto title.
class TblTitulo : public TComponent {
    ORLEX_CLASS(TblTitulo)
    BL_PROPERTY(TTipoOcorrencia, TipoOcorrencia, toRemessaRegistrar)
    BL_PROPERTY(QString, OcorrenciaOriginal, )
    BL_PROPERTY(QString, MotivoRejeicaoComando, )
    BL_PROPERTY(QString, LocalPagamento,
                QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO"))
    BL_PROPERTY(QString, SeuNumero, )
    BL_PROPERTY(QString, NossoNumero, )
    BL_PROPERTY(QString, NumeroDocumento, )
    BL_PROPERTY(QString, Carteira, )
    BL_PROPERTY(TAceiteDocumento, AceiteDocumento, adNao)
    BL_PROPERTY(TImprimeComprovanteEntrega, ImprimeComprovanteEntrega, aNao)
    BL_PROPERTY(TImprimeFichaRegistro, ImprimeFichaRegistro, tNao)
    BL_PROPERTY(TEspecieDocumento, EspecieDocumento, edRecibo)
    BL_PROPERTY(TDateTime, DataProcessamento, 0)
    BL_PROPERTY(TDateTime, DataDocumento, 0)
    BL_PROPERTY(TDateTime, DataVencimento, 0)
    BL_PROPERTY(TDateTime, DataOcorrencia, 0)
    BL_PROPERTY(TDateTime, DataCredito, 0)
    BL_PROPERTY(TDateTime, DataAbatimento, 0)
    BL_PROPERTY(TDateTime, DataDesconto, 0)
    BL_PROPERTY(TDateTime, DataMoraJuros, 0)
    BL_PROPERTY(TDateTime, DataProtesto, 0)
    BL_PROPERTY(TDateTime, DataBaixa, 0)
    BL_PROPERTY(Currency, ValorDocumento, )
    BL_PROPERTY(Currency, ValorDespesaCobranca, )
    BL_PROPERTY(Currency, ValorAbatimento, )
    BL_PROPERTY(Currency, ValorDesconto, )
    BL_PROPERTY(Currency, ValorMoraJuros, )
    BL_PROPERTY(Currency, ValorIOF, )
    BL_PROPERTY(Currency, ValorOutrasDespesas, )
    BL_PROPERTY(Currency, ValorOutrosCreditos, )
    BL_PROPERTY(TEmissaoBoleto, EmissaoBoleto, ebClienteEmite)
    BL_PROPERTY(Currency, DescontoAbatimento, )
    BL_PROPERTY(Currency, ValorCobrado, )
    BL_PROPERTY(QString, Parcela, )
    BL_PROPERTY(int, TipoIdentificadorBoleto, 4)
    BL_PROPERTY(int, CobrancaRegistrada, 1)
    BL_PROPERTY(QString, DataJuliana, )
    BL_PROPERTY(QString, ChaveASBACE, )
    BL_PROPERTY(int, GeraObsevacaoPadraoVariaveis, 0)
    BL_PROPERTY(int, TipoImpressaoBoleto, 0)
public:
    explicit TblTitulo(TComponent *AOwner);
    ~TblTitulo() override;
    // Titles made with new are taken from blocks of titles (a return makes thousands at once):
    // a block is freed when its last title is, but for one block kept for the next titles.
    // A derived class of another size is allocated on its own.
    static void *operator new(size_t ATamanho);
    static void operator delete(void *ATitulo, size_t ATamanho);

    TblCedente *Cedente() const { return &FCedente; }
    TblPessoa *Sacado() const { return &FSacado; }
    // The guarantor and the PIX settings, which most titles never use, are made on first use
    // (every read returns the same object).
    TblPessoa *SacadoAvalista() const;
    TEmissaoQrCode *EmissaoQrCode() const;
    // The result of the last PIX call, owned by the title and freed with it; an empty one until
    // a call or SetQRCodePix gives it (made on first use, as the two above).
    TQrCodePIX *QRCodePix() const;
    // The instruction lines of the page (made on first use, as the two above); writing copies
    // the given lines into the title's list.
    TStringList *Instrucoes() const
    {
        if (!FInstrucoes)
            FInstrucoes = std::make_unique<TStringList>();
        return FInstrucoes.get();
    }
    void SetInstrucoes(const TStrings &value) { Instrucoes()->Assign(value); }
    void SetQRCodePix(std::unique_ptr<TQrCodePIX> value) { FQRCodePix = std::move(value); }

    void Assign(const TblTitulo *ATitulo);

    // The nosso número's check digit by the rules of the beneficiary's bank.
    QString CalcularDigitoNossoNumero() const;
    QString DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }
    // A new bar code built from the title's current data (the reader owns it); also sets
    // ChaveASBACE. Raises when the bank has no rule class or an input does not fit its field.
    std::unique_ptr<TblCodigoBarras> CodigoBarra();

    // PIX operations on EmissaoQrCode (nothing happens unless its Gerar is 1). The first four
    // rewrite QRCodePix and return it; QRCodePix()->QrCode() is the BR Code the page prints.
    // GerarLocationPix creates the title's payload location once and rebuilds its payload from
    // the stored location afterwards; GerarCobrancaPix replaces the title's due-date charge;
    // GerarCobrancaImediataPix reuses a still-active immediate charge or creates one.
    // ConsultarLocation reads the stored location back (errors are swallowed).
    TQrCodePIX *GerarLocationPix();
    TQrCodePIX *GerarCobrancaPix();
    TQrCodePIX *GerarCobrancaImediataPix();
    TQrCodePIX *ConsultarLocation();
    // A new query result of the title's immediate charge (errors are swallowed; the result
    // holds what was read until then).
    std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId();

    // The boleto page (blBoleto5 and the layouts of banks 021, 104 and of bank 399's
    // unregistered collection), each call on a layout of its own, filled from the title's
    // current data and freed before it returns: the preview window, the printer, and the PDF
    // file of one A4 page per page in the user's own temporary folder, also printed ("I...")
    // or previewed ("V..."); its path, and MensagemInstrucao holding the page's instruction
    // lines. Each file has a name of its own (a second boleto of one title, nosso número and
    // document in the same second gets "_2" before ".pdf"). A file that cannot be written
    // raises, gives no path and leaves nothing behind. OrigemGeracao other than "A" prints on
    // the first printer whose name holds "PDF", when there is one.
    void Visualizar();
    void Imprimir();
    QString GerarPDF(const QString &Operacao, const QString &OrigemGeracao,
                     TStrings *MensagemInstrucao);
    // Page 1 of the general layout (for every bank) as a monochrome picture at 96 dpi, and the
    // compensation section in a picture of its own, the same whichever optional sections the
    // title prints.
    QImage ImagemBoleto();
    QImage ImagemFichaCompensacao();
    // The sum of the three decimal texts (regional settings) in the shortest general form.
    QString ModuloHsbc(const QString &Valor1, const QString &Valor2, const QString &Valor3);

private:
    // The beneficiary and the payer are members; what a title read from a return never holds
    // (the parties' addresses, the payer's account, the guarantor, the PIX parts, the
    // instructions) is made on first use, so that such a title is small to make and to free.
    mutable TblCedente FCedente;
    mutable TblPessoa FSacado;
    mutable std::unique_ptr<TblPessoa> FSacadoAvalista;
    mutable std::unique_ptr<TEmissaoQrCode> FEmissaoQrCode;
    mutable std::unique_ptr<TQrCodePIX> FQRCodePix;
    mutable std::unique_ptr<TStringList> FInstrucoes;
};

// A list of titles that frees the titles it holds.
class TblTituloList {
public:
    TblTituloList() = default;
    ~TblTituloList();
    TblTituloList(const TblTituloList &) = delete;
    TblTituloList &operator=(const TblTituloList &) = delete;

    int Count() const { return int(FItems.size()); }
    // Appends a copy of the title (the caller keeps its own) and returns the copy's position.
    int Add(const TblTitulo *ATitulo);
    // Stores the title itself, which the list owns from then on.
    void Insert(int Index, TblTitulo *ATitulo);
    // Frees the title at the position and stores the given one in its place.
    void SetItem(int Index, TblTitulo *ATitulo);
    TblTitulo *GetItem(int Index) const;
    // Takes the title out by identity and frees it; its former position, -1 when absent.
    int Remove(TblTitulo *ATitulo);
    int IndexOf(const TblTitulo *ATitulo) const;
    void Clear();
    // First position from AStartAt whose title is a T (AExact: exactly a T); -1 when none.
    template <class T> int FindInstanceOf(bool AExact = true, int AStartAt = 0) const
    {
        for (int i = std::max(AStartAt, 0); i < Count(); ++i) {
            TblTitulo *item = FItems[size_t(i)].get();
            if (AExact ? typeid(*item) == typeid(T) : dynamic_cast<T *>(item) != nullptr)
                return i;
        }
        return -1;
    }

private:
    void CheckIndex(int Index, bool AllowEnd) const;
    std::vector<std::unique_ptr<TblTitulo>> FItems;
};

// A collection batch: the titles of one CNAB file and the file's identity. The file layouts
// belong to the bank classes; the batch picks the class and hands the titles or lines over.
class TblCobranca : public TComponent {
    ORLEX_CLASS(TblCobranca)
    BL_PROPERTY(QString, NomeArquivo, )
    BL_PROPERTY(int, NumeroArquivo, 0)
    BL_PROPERTY(TDateTime, DataArquivo, 0)
    BL_PROPERTY(TLayoutArquivo, LayoutArquivo, laCNAB400)
    BL_PROPERTY(TTipoMovimento, TipoMovimento, tmRetorno)
public:
    explicit TblCobranca(TComponent *AOwner);
    ~TblCobranca() override;
    TblTituloList *Titulos() const { return FTitulos.get(); }

    // Writes the remittance of the titles to NomeArquivo through the writer of the first
    // title's bank and answers the writer's result. The file is written only when the writer
    // answers true, whole (a temporary file renamed over it), or not at all.
    bool GerarRemessa();
    // Reads the return file NomeArquivo into Titulos through the reader of the bank its header
    // names; false (and no titles) for a file of fewer than three lines. A file that the reader
    // refuses leaves no title in the batch: a return is read whole or not at all.
    bool LerRetorno();
    // The plain-text report of the batch; the caller owns the list. Relatorio builds a new one
    // on every read.
    std::unique_ptr<TStringList> GerarRelatorio() const;
    std::unique_ptr<TStringList> Relatorio() const { return GerarRelatorio(); }

private:
    std::unique_ptr<TblTituloList> FTitulos;
};

// The contract of a bank's rule class ("TblBanco" and the bank's three-digit code). The classes
// hold no state: the title's dispatch (bar code, nosso-número digit, bank name) makes one object
// of a class on its first call and uses it for every call after; CriarRegrasBanco and the
// batch's file dispatch make a new one for the caller.
class TblRegrasBanco : public TObject {
public:
    virtual QString GetNomeBanco() = 0;
    // The nosso número's check digit; raises when an input does not fit its field, the fields
    // read in the order they stand in the digits the check is computed over.
    virtual QString CalcularDigitoNossoNumero(TblTitulo *ATitulo) = 0;
    // Writes the free field of the title's bar code (the bank's 25 digits) into ACampo; raises
    // when an input does not fit its field. The fields are read in the order they stand in the
    // free field, left to right (a digit at its own place), each into a value of its own before
    // they are joined: a title with several bad fields is refused naming the first of them,
    // whatever order a compiler gives the operands of a join.
    virtual void EscreverCampoLivre(TblTitulo *ATitulo, orlex::banking::TCampoLivre &ACampo) = 0;
    // The free field that EscreverCampoLivre writes, as text.
    QString GetCampoLivreCodigoBarra(TblTitulo *ATitulo);
    virtual void FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente,
                                QString &ANossoNumero, QString &ACarteira,
                                QString &AEspecieDocumento, QString &AUsoBanco) = 0;
    // A bank whose remittance and return layouts are not built answers false to both.
    virtual bool GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa) { return false; }
    virtual bool LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno) { return false; }
    // Reads a return from its lines, walked once from the first to the last (the batch's file
    // is read a block at a time). A bank whose reader walks the lines so reads them as they
    // come; any other gathers them into a list for LerRetorno.
    virtual bool LerRetornoLinhas(TblCobranca *ACobranca,
                                  orlex::banking::cnab::TLinhasRetorno &ALinhas);
    // Whether the class offers the named method of the contract; every bank class offers all
    // six, and the dispatch refuses a method that a class does not offer.
    virtual bool PublicaMetodo(const QString &AMetodo) const { return true; }
};

using TblRegrasBancoFactory = std::unique_ptr<TblRegrasBanco> (*)();

// The registry of bank rule classes by class name, in registration order. Registering a name
// again keeps the first class. Every lookup makes sure the library's banks are registered.
void RegisterBancoClass(const QString &AClassName, TblRegrasBancoFactory AFactory);
TblRegrasBancoFactory FindBancoClass(const QString &AClassName);
QStringList RegisteredBancoClasses();

// Creates the rule class of the bank code (through FormatarCampo to three digits) and checks that
// it offers the method; raises Exception with the given texts (%1 is the code) otherwise.
std::unique_ptr<TblRegrasBanco> CriarRegrasBanco(const QString &ACodigo, const QString &AMetodo,
                                                 const QString &ASemClasse,
                                                 const QString &ASemMetodo,
                                                 const QString &ACodigoMensagem = QString());

namespace orlex::banking {
// Adds a class to the registry without first registering the library's banks.
void RegistraClasseBanco(const QString &AClassName, TblRegrasBancoFactory AFactory);
// The text of an occurrence kind in the batch's report.
QString TextoOcorrencia(TTipoOcorrencia ATipo);
// The title's bar code (44 digits) and digitable line, as CodigoBarra() and its LinhaDigitavel()
// give them, without a bar code object; also sets ChaveASBACE, and raises as CodigoBarra().
struct TCodigoBarraLinha {
    QString Codigo;
    QString Linha;
};
TCodigoBarraLinha CodigoBarraELinha(TblTitulo *ATitulo);
// The rule class of a file's bank (the code of the first title, or of a return's header), with
// the batch's messages for a bank without class and for a class without the method (%1 the code).
std::unique_ptr<TblRegrasBanco> RegrasDoArquivo(const QString &ACodigo, const QString &AMetodo,
                                                const QString &ASemMetodo);
// Reads a return file's content as TblCobranca::LerRetorno reads the file named by the batch
// (layout detection, the bank's reader); the batch's NomeArquivo names the file in messages.
bool LerRetornoCobranca(TblCobranca *ACobranca, const QByteArray &AConteudo);
// The same from a device open for reading, read a block at a time.
bool LerRetornoCobranca(TblCobranca *ACobranca, QIODevice &AArquivo);
// The refusals of the CNAB entry points of a bank without remittance or return files.
[[noreturn]] void RecusaRemessa(const QString &ACodigo, const QString &ANome);
[[noreturn]] void RecusaRetorno(const QString &ACodigo, const QString &ANome,
                                bool AMensagemRemessa = false);
} // namespace orlex::banking
