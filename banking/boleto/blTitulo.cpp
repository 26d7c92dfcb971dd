// The title and its parties, account and bank, and the owning title list.

#include "banking/boleto/blCobranca.h"

#include "banking/boleto/blRegistroBancos.h"

#include "platform/rtl/SysUtils.h"

#include <cstring>
#include <new>
#include <utility>
#if defined(__has_include)
#if __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
#endif
#endif

using namespace orlex::banking;

// ---------------------------------------------------------------------------------------------
// Address, bank, account and parties

void TblEndereco::Assign(const TblEndereco *AEndereco)
{
    SetRua(AEndereco->Rua());
    SetNumero(AEndereco->Numero());
    SetComplemento(AEndereco->Complemento());
    SetBairro(AEndereco->Bairro());
    SetCidade(AEndereco->Cidade());
    SetEstado(AEndereco->Estado());
    SetCEP(AEndereco->CEP());
    SetEMail(AEndereco->EMail());
}

// Codes are kept as three characters, or as an empty string for no bank: "341" is stored unchanged
// and "000" becomes empty. Anything else, such as "1", goes through FormatarCampo with width 3 and
// fill '0'.
void TblBanco::SetCodigo(const QString &value)
{
    // Three digits are stored as they are (the common case, without formatting).
    if (value.size() == 3 && unsigned(value.at(0).unicode()) - '0' <= 9 &&
        unsigned(value.at(1).unicode()) - '0' <= 9 && unsigned(value.at(2).unicode()) - '0' <= 9) {
        // The digit test that leads here is unsigned: '7' (55) minus '0' (48) gives 7 and passes,
        // while '/' (47) wraps to a huge number and fails, so one comparison covers both bounds.
        if (CodigoIgual(value, "000"))
            FCodigo = QString();
        else
            FCodigo = value;
        return;
    }
    // The zero test is repeated on the formatted text, because an input of another length can
    // become "000" only at this point.
    const QString codigo = FormatarCampo(value, 3, false, u'0');
    FCodigo = codigo == QLatin1String("000") ? QString() : codigo;
}

QString TblBanco::Digito() const
{
    // The digit is worked out from FCodigo at each call, so it cannot go stale when the code
    // changes. No bank gives an empty digit.
    return FCodigo.isEmpty() ? QString() : Modulo11(FCodigo, 9, false);
}

QString TblBanco::Nome() const
{
    // Declared outside the call so that a rules object placed in it lives until GetNomeBanco has
    // returned.
    std::unique_ptr<TblRegrasBanco> propria;
    return RegrasDaChamada(CodigoTresDigitos(FCodigo), QStringLiteral("GetNomeBanco"),
                           QStringLiteral("O banco %1 não está disponível"),
                           QStringLiteral("O nome do banco %1 não está disponível"), QString(),
                           propria)
        .GetNomeBanco();
}

void TblBanco::Assign(const TblBanco *ABanco)
{
    // Copying the code is enough, since Digito and Nome derive from it, and going through
    // SetCodigo keeps "000" out of FCodigo.
    SetCodigo(ABanco->Codigo());
}

TblContaBancaria::TblContaBancaria() = default;

TblContaBancaria::~TblContaBancaria() = default;

void TblContaBancaria::Assign(const TblContaBancaria *AContaBancaria)
{
    // The correspondent bank, CIP, the responsibility flag and the two print rules belong to
    // the account's configuration and stay as they are.
    FBanco.Assign(AContaBancaria->Banco());
    SetCodigoAgencia(AContaBancaria->CodigoAgencia());
    SetDigitoAgencia(AContaBancaria->DigitoAgencia());
    SetPostoAgencia(AContaBancaria->PostoAgencia());
    SetNumeroConta(AContaBancaria->NumeroConta());
    SetDigitoConta(AContaBancaria->DigitoConta());
    SetNomeCliente(AContaBancaria->NomeCliente());
    SetTipoConta(AContaBancaria->TipoConta());
    SetUsoBanco(AContaBancaria->UsoBanco());
    SetTipoContrato(AContaBancaria->TipoContrato());
    SetNumeroContrato(AContaBancaria->NumeroContrato());
    SetDigitoContrato(AContaBancaria->DigitoContrato());
}

TblPessoa::TblPessoa() = default;

// The pointer itself is kept, not a copy, so the account must live as long as this person uses it.
TblPessoa::TblPessoa(TblContaBancaria *AConta) : FContaBancaria(AConta) {}

TblPessoa::~TblPessoa() = default;

void TblPessoa::Assign(const TblPessoa *APessoa)
{
    SetTipoInscricao(APessoa->TipoInscricao());
    SetNumeroCPFCGC(APessoa->NumeroCPFCGC());
    SetNome(APessoa->Nome());
    SetEnderecoCedente(APessoa->EnderecoCedente());
    SetRazaoSocial(APessoa->RazaoSocial());
    // A part that neither party has made stays unmade; otherwise the copy takes the other's
    // part, or an empty one's (an assignment keeps some fields of the target as they are).
    if (APessoa->FEndereco || FEndereco) {
        // One empty address, built on first use, serves all later calls. With it as the source, a
        // target that had an address gets empty values instead of keeping those of the person it
        // held before.
        static const TblEndereco semEndereco;
        Endereco()->Assign(APessoa->FEndereco ? APessoa->FEndereco.get() : &semEndereco);
    }
    if (APessoa->FContaBancaria || FContaBancaria) {
        static const TblContaBancaria semConta;
        ContaBancaria()->Assign(APessoa->FContaBancaria ? APessoa->FContaBancaria : &semConta);
    }
}

// The base is built before FContaCedente, so it may only store this address, not read the account
// yet. From then on FContaBancaria is set, and TblPessoa::Assign takes its account branch for
// every cedente.
TblCedente::TblCedente() : TblPessoa(&FContaCedente) {}

TblCedente::~TblCedente() = default;

void TblCedente::Assign(const TblCedente *ACedente)
{
    TblPessoa::Assign(ACedente);
    SetCodigoConvenio(ACedente->CodigoConvenio());
    // The company's code at the bank goes into the free field of banks 653 and 341 (special
    // portfolios): a copy without it would give another bar code.
    SetCodigoEmpresaBanco(ACedente->CodigoEmpresaBanco());
    SetCodigoCedente(ACedente->CodigoCedente());
    SetDigitoCodigoCedente(ACedente->DigitoCodigoCedente());
    SetLinhaDigitavelRecibPagador(ACedente->LinhaDigitavelRecibPagador());
    SetCedente7posicoes(ACedente->Cedente7posicoes());
}

// ---------------------------------------------------------------------------------------------
// Title

namespace {

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with a macro, Clang through __has_feature. That test is nested, as a
// compiler without __has_feature could not parse it in a single condition.
#define BL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BL_ASAN 1
#endif
#endif

// Blocks of titles. Each place in a block is a header naming its block, then the title; a
// block hands out its places in order first, then those given back (a list through the freed
// places). The blocks with a free place are listed; a block whose last title is freed is
// released unless it is the only block listed. The library runs on one thread.
class TBlocosTitulos {
public:
    // Rounded up to a multiple of 16 so that the next header stays aligned: a title of 1000 bytes
    // would take (1000 + 15) / 16 * 16 = 1008.
    static constexpr size_t Lugar = (sizeof(TblTitulo) + 15) / 16 * 16;
    static_assert(alignof(TblTitulo) <= 16);
    static constexpr int Lugares = 64;

    // Gives raw memory for one title; the constructor runs afterwards. Listed blocks have at least
    // one free place, so the first one can serve the request without a search.
    void *Aloca()
    {
        if (!FComLugar)
            Lista(NovoBloco());
        Bloco *bloco = FComLugar;
        Cabecalho *lugar;
        // A place given back is reused before an untouched one is opened.
        if (bloco->Livres) {
            lugar = bloco->Livres;
            // The place must be usable again before the new title is written into it. Its header
            // was not poisoned, so the link can still be read.
            Desenvenena(lugar);
            bloco->Livres = lugar->Proximo;
        } else {
            // Usados counts the places opened so far and does not go down. With no freed place it
            // equals Vivos, which is below 64 in a listed block, so the index stays in range.
            lugar = bloco->EmIndice(bloco->Usados++);
        }
        // Dono shares its storage with Proximo, so it may be written only after the link has been
        // taken out above.
        lugar->Dono = bloco;
        // The 64th live title fills the block, which leaves the list so that Aloca does not meet a
        // full one.
        if (++bloco->Vivos == Lugares)
            Retira(bloco);
        return lugar + 1;
    }

    // Takes a pointer that came from Aloca, with the title already destroyed. Null is not
    // accepted, since the header is found by stepping back from the pointer.
    void Libera(void *ATitulo)
    {
        Cabecalho *lugar = static_cast<Cabecalho *>(ATitulo) - 1;
        Bloco *bloco = lugar->Dono;
        // The comparison uses the count before the decrement: going from 64 to 63, the block was
        // full and therefore unlisted, and is listed again now that it has a place to give.
        if (bloco->Vivos-- == Lugares)
            Lista(bloco);
        // A neighbour means another listed block can serve the next title. Keeping the last listed
        // block avoids an allocation and a release each time a single title is made and freed.
        if (bloco->Vivos == 0 && (bloco->Anterior || bloco->Proximo)) {
            Retira(bloco);
            ::operator delete(bloco);
            return;
        }
        // This overwrites Dono, which was read above. The place goes to the front, so the last one
        // freed is the first reused.
        lugar->Proximo = bloco->Livres;
        bloco->Livres = lugar;
        Envenena(lugar);
    }

private:
    struct Bloco;
    struct alignas(16) Cabecalho {
        union {
            Bloco *Dono;        // while the place holds a title
            Cabecalho *Proximo; // while it is free
        };
    };
    static_assert(sizeof(Cabecalho) == 16);
    // Distance from one header to the next: with a Lugar of 1008 it is 16 + 1008 = 1024 bytes.
    static constexpr size_t Passo = sizeof(Cabecalho) + Lugar;
    struct alignas(16) Bloco {
        // Both links are null in an unlisted block and also in one that is alone on the list, so
        // they cannot tell these two states apart.
        Bloco *Anterior = nullptr;
        Bloco *Proximo = nullptr;
        Cabecalho *Livres = nullptr;
        int Usados = 0;
        int Vivos = 0;
        // Places lie right after the block's own fields, in the same allocation. The index is not
        // checked and must be from 0 to 63.
        Cabecalho *EmIndice(int AIndice)
        {
            return reinterpret_cast<Cabecalho *>(reinterpret_cast<char *>(this + 1) +
                                                 size_t(AIndice) * Passo);
        }
    };

    static Bloco *NovoBloco()
    {
        // One allocation holds the block and its 64 places. Only the block's fields are
        // initialised; a place's header is first written when the place is handed out.
        void *memoria = ::operator new(sizeof(Bloco) + Lugares * Passo);
        return new (memoria) Bloco;
    }
    void Lista(Bloco *ABloco)
    {
        ABloco->Anterior = nullptr;
        ABloco->Proximo = FComLugar;
        if (FComLugar)
            FComLugar->Anterior = ABloco;
        FComLugar = ABloco;
    }
    // The block must be on the list: a null Anterior is read as being its head, and FComLugar is
    // moved on.
    void Retira(Bloco *ABloco)
    {
        if (ABloco->Anterior)
            ABloco->Anterior->Proximo = ABloco->Proximo;
        else
            FComLugar = ABloco->Proximo;
        if (ABloco->Proximo)
            ABloco->Proximo->Anterior = ABloco->Anterior;
        ABloco->Anterior = ABloco->Proximo = nullptr;
    }
    // Under AddressSanitizer a free place is poisoned but for its link, so that a use of a
    // freed title is reported as with the allocator's own memory.
    static void Envenena([[maybe_unused]] Cabecalho *ALugar)
    {
#if defined(BL_ASAN)
        ASAN_POISON_MEMORY_REGION(ALugar + 1, Lugar);
#endif
    }
    static void Desenvenena([[maybe_unused]] Cabecalho *ALugar)
    {
#if defined(BL_ASAN)
        ASAN_UNPOISON_MEMORY_REGION(ALugar + 1, Lugar);
#endif
    }

    Bloco *FComLugar = nullptr;
};

TBlocosTitulos &BlocosTitulos()
{
    // Built on first use, so titles created during static initialisation find it ready. It has no
    // destructor of its own, so titles freed late at exit can still be given back.
    static TBlocosTitulos blocos;
    return blocos;
}

} // namespace

void *TblTitulo::operator new(size_t ATamanho)
{
    // A derived class of another size would not fit a place and goes to the global allocator.
    // operator delete makes the same size test, and the two must agree or memory would return to
    // the wrong owner.
    if (ATamanho != sizeof(TblTitulo))
        return ::operator new(ATamanho);
    return BlocosTitulos().Aloca();
}

void TblTitulo::operator delete(void *ATitulo, size_t ATamanho)
{
    if (ATamanho != sizeof(TblTitulo))
        ::operator delete(ATitulo);
    else if (ATitulo)
        BlocosTitulos().Libera(ATitulo);
}

TblTitulo::TblTitulo(TComponent *AOwner) : TComponent(AOwner) {}

TblTitulo::~TblTitulo() = default;

TblPessoa *TblTitulo::SacadoAvalista() const
{
    // Made on first request, even from a const title. Code that must know whether the part exists
    // has to test FSacadoAvalista, as Assign does, because calling this creates it.
    if (!FSacadoAvalista)
        FSacadoAvalista = std::make_unique<TblPessoa>();
    return FSacadoAvalista.get();
}

TQrCodePIX *TblTitulo::QRCodePix() const
{
    // The PIX operations hand out this same object, so a later one overwrites what an earlier one
    // returned.
    if (!FQRCodePix)
        FQRCodePix = std::make_unique<TQrCodePIX>();
    return FQRCodePix.get();
}

TEmissaoQrCode *TblTitulo::EmissaoQrCode() const
{
    if (!FEmissaoQrCode)
        FEmissaoQrCode = std::make_unique<TEmissaoQrCode>();
    return FEmissaoQrCode.get();
}

// TblTituloList::Add copies through here, so a title added to a list arrives without the PIX
// settings of its source.
void TblTitulo::Assign(const TblTitulo *ATitulo)
{
    // DataJuliana, ChaveASBACE, the PIX members and TipoImpressaoBoleto stay as they are.
    SetOcorrenciaOriginal(ATitulo->OcorrenciaOriginal());
    SetTipoOcorrencia(ATitulo->TipoOcorrencia());
    SetMotivoRejeicaoComando(ATitulo->MotivoRejeicaoComando());
    FCedente.Assign(ATitulo->Cedente());
    FSacado.Assign(ATitulo->Sacado());
    if (ATitulo->FSacadoAvalista || FSacadoAvalista) {
        static const TblPessoa semAvalista;
        SacadoAvalista()->Assign(ATitulo->FSacadoAvalista ? ATitulo->FSacadoAvalista.get()
                                                          : &semAvalista);
    }
    SetLocalPagamento(ATitulo->LocalPagamento());
    SetSeuNumero(ATitulo->SeuNumero());
    SetNossoNumero(ATitulo->NossoNumero());
    SetNumeroDocumento(ATitulo->NumeroDocumento());
    SetCarteira(ATitulo->Carteira());
    SetAceiteDocumento(ATitulo->AceiteDocumento());
    SetImprimeComprovanteEntrega(ATitulo->ImprimeComprovanteEntrega());
    SetImprimeFichaRegistro(ATitulo->ImprimeFichaRegistro());
    SetEspecieDocumento(ATitulo->EspecieDocumento());
    SetDataProcessamento(ATitulo->DataProcessamento());
    SetDataDocumento(ATitulo->DataDocumento());
    SetDataVencimento(ATitulo->DataVencimento());
    SetDataOcorrencia(ATitulo->DataOcorrencia());
    SetDataCredito(ATitulo->DataCredito());
    SetDataAbatimento(ATitulo->DataAbatimento());
    SetDataDesconto(ATitulo->DataDesconto());
    SetDataMoraJuros(ATitulo->DataMoraJuros());
    SetDataProtesto(ATitulo->DataProtesto());
    SetDataBaixa(ATitulo->DataBaixa());
    SetValorDocumento(ATitulo->ValorDocumento());
    SetValorDespesaCobranca(ATitulo->ValorDespesaCobranca());
    SetValorAbatimento(ATitulo->ValorAbatimento());
    SetValorDesconto(ATitulo->ValorDesconto());
    SetValorMoraJuros(ATitulo->ValorMoraJuros());
    SetValorIOF(ATitulo->ValorIOF());
    SetValorOutrasDespesas(ATitulo->ValorOutrasDespesas());
    SetValorOutrosCreditos(ATitulo->ValorOutrosCreditos());
    if (ATitulo->FInstrucoes || FInstrucoes) {
        // An empty list stands in for a source without instructions, so the target's old ones do
        // not survive the copy.
        static const TStringList semInstrucoes;
        SetInstrucoes(ATitulo->FInstrucoes ? *ATitulo->FInstrucoes : semInstrucoes);
    }
    SetEmissaoBoleto(ATitulo->EmissaoBoleto());
    SetDescontoAbatimento(ATitulo->DescontoAbatimento());
    SetValorCobrado(ATitulo->ValorCobrado());
    SetParcela(ATitulo->Parcela());
    SetTipoIdentificadorBoleto(ATitulo->TipoIdentificadorBoleto());
    SetCobrancaRegistrada(ATitulo->CobrancaRegistrada());
    SetGeraObsevacaoPadraoVariaveis(ATitulo->GeraObsevacaoPadraoVariaveis());
}

QString TblTitulo::CalcularDigitoNossoNumero() const
{
    // Has to stay alive through the call below, as chave and codigo are references obtained from
    // it.
    const CodigosBancoTitulo codigos(this);
    const QString &chave = codigos.Chave();
    const QString &codigo = codigos.Codigo();
    std::unique_ptr<TblRegrasBanco> propria;
    return RegrasDaChamada(
               chave, QStringLiteral("CalcularDigitoNossoNumero"),
               QStringLiteral("Os boletos para o banco %1 não estão disponíveis"),
               QStringLiteral(
                   "O cálculo do dígito do nosso número para o banco %1 não está disponível"),
               codigo, propria)
        .CalcularDigitoNossoNumero(const_cast<TblTitulo *>(this));
}

// ---------------------------------------------------------------------------------------------
// Title list

TblTituloList::~TblTituloList()
{
    Clear();
}

// With three titles, 0 to 2 are accepted, and 3 only with AllowEnd, which Insert uses to append.
// An empty list accepts just 0, and only with AllowEnd.
void TblTituloList::CheckIndex(int Index, bool AllowEnd) const
{
    if (Index < 0 || Index > Count() || (!AllowEnd && Index == Count()))
        throw Exception(QStringLiteral("Índice da lista fora dos limites (%1)").arg(Index));
}

int TblTituloList::Add(const TblTitulo *ATitulo)
{
    // The caller keeps its own title. The copy is complete before it enters the list, so a failure
    // in Assign leaves the list unchanged.
    auto copia = std::make_unique<TblTitulo>(nullptr);
    copia->Assign(ATitulo);
    FItems.push_back(std::move(copia));
    return Count() - 1;
}

void TblTituloList::Insert(int Index, TblTitulo *ATitulo)
{
    // Checked before the list takes ownership: if this throws, the title still belongs to the
    // caller.
    CheckIndex(Index, true);
    FItems.insert(FItems.begin() + Index, std::unique_ptr<TblTitulo>(ATitulo));
}

void TblTituloList::SetItem(int Index, TblTitulo *ATitulo)
{
    CheckIndex(Index, false);
    // Putting back the title already in that place must do nothing, since reset would free it and
    // keep a dangling pointer. A different title frees the old one.
    if (FItems[size_t(Index)].get() != ATitulo)
        FItems[size_t(Index)].reset(ATitulo);
}

TblTitulo *TblTituloList::GetItem(int Index) const
{
    CheckIndex(Index, false);
    return FItems[size_t(Index)].get();
}

// Erasing also frees the title, so the caller's pointer is dead afterwards, and later titles move
// down by one. The result is the former index, or -1 if it was not found.
int TblTituloList::Remove(TblTitulo *ATitulo)
{
    const int indice = IndexOf(ATitulo);
    if (indice >= 0)
        FItems.erase(FItems.begin() + indice);
    return indice;
}

int TblTituloList::IndexOf(const TblTitulo *ATitulo) const
{
    // Titles are compared by address, not content, so one passed to Add is not found here: the
    // list holds its copy.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == ATitulo)
            return int(i);
    return -1;
}

void TblTituloList::Clear()
{
    // The list is empty before the first title is freed.
    std::vector<std::unique_ptr<TblTitulo>> itens;
    itens.swap(FItems);
}
