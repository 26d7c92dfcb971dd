// The fixed-width records of the CNAB files that the bank classes write and read: a remittance
// record filled field by field (numeric, alphanumeric, dates, values in cents), a return record
// read field by field with errors that name the line and the field, and the splitting of a
// return file's bytes into its records.
#pragma once

#include "banking/boleto/blCobranca.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orlex::banking::cnab {

// A remittance record of a fixed width, blank until its fields are written. Positions are
// 1-based and inclusive, as the bank layouts give them. A value that does not fit its field
// raises Exception naming the field, the record and the title: a numeric field refuses a
// non-digit and more significant digits than it holds (a cut nosso número or account would
// register another title), a value refuses a negative amount or one too large, a date refuses
// no date (0) and, in the two-digit form, a year outside 1970-2069 (read back as 19xx/20xx).
class TRegistroRemessa {
public:
    // ANumero is the record's place in the file (1 for the header), for the messages.
    TRegistroRemessa(int ATamanho, int ANumero, const TblTitulo *ATitulo = nullptr);

    void Literal(int APosicao, QLatin1String ATexto);
    // N: digits right-aligned with zeros on the left; an empty value gives zeros.
    void Numerico(int APosicao, int ALargura, const QString &AValor, const char *ACampo);
    void Inteiro(int APosicao, int ALargura, qint64 AValor, const char *ACampo);
    // A: FormatarCampo left-aligned with blanks (capitals, accents folded, cut on the right).
    void Alfanumerico(int APosicao, int ALargura, const QString &AValor);
    // FormatarCampo with another alignment or fill (a postal code filled with zeros, a state
    // right-aligned).
    void Formatado(int APosicao, int ALargura, const QString &AValor, bool AEsquerda,
                   QChar APreenchimento);
    void Zeros(int APosicao, int ALargura);
    // DDMMAA (width 6) or DDMMAAAA (width 8); the OuZeros form writes zeros for no date.
    void Data(int APosicao, int ALargura, TDateTime AData, const char *ACampo);
    void DataOuZeros(int APosicao, int ALargura, TDateTime AData, const char *ACampo);
    // hhmmss.
    void Hora(int APosicao, TDateTime AData);
    // V: the amount in whole cents, zero-filled.
    void Valor(int APosicao, int ALargura, Currency AValor, const char *ACampo);

    const QString &Texto() const { return FTexto; }

private:
    [[noreturn]] void Recusa(int APosicao, int ALargura, const char *ACampo,
                             const QString &AMotivo) const;
    void Escreve(int APosicao, QStringView ATexto);

    QString FTexto;
    int FNumero;
    const TblTitulo *FTitulo;
};

// The last date read of a field of a return, kept by its reader from one record to the next:
// the dates of a return repeat (one credit date for most of its titles), and a date whose
// characters are the last one's is not read again.
struct TDataAnterior {
    char16_t Texto[8];
    int Largura = 0;
    TDateTime Data = 0;
};

// A return record being read. The line must already have the layout's width (ExigeTamanho);
// positions are 1-based and inclusive. A field that does not hold what it must raises
// EConvertError naming the line and the field.
class TRegistroRetorno {
public:
    TRegistroRetorno(QStringView ALinha, int ANumeroLinha) : FLinha(ALinha), FNumero(ANumeroLinha)
    {
    }

    QStringView Trecho(int APosicao, int ALargura) const
    {
        return FLinha.mid(APosicao - 1, ALargura);
    }
    QChar Caractere(int APosicao) const { return FLinha.at(APosicao - 1); }
    // The characters as they stand, or without blanks at either end.
    QString Texto(int APosicao, int ALargura) const
    {
        return Trecho(APosicao, ALargura).toString();
    }
    // The characters as they stand in AAnterior, which keeps its text when they are the same
    // (the beneficiary's fields repeat on every record of a file, and share one text) and takes
    // them otherwise.
    const QString &Texto(int APosicao, int ALargura, QString &AAnterior) const
    {
        const QStringView trecho = Trecho(APosicao, ALargura);
        if (trecho.size() != AAnterior.size() ||
            (!trecho.isEmpty() && std::memcmp(trecho.data(), AAnterior.constData(),
                                              size_t(trecho.size()) * sizeof(QChar)) != 0))
            AAnterior = trecho.toString();
        return AAnterior;
    }
    QString Aparado(int APosicao, int ALargura) const
    {
        return Trecho(APosicao, ALargura).trimmed().toString();
    }
    bool EmBranco(int APosicao, int ALargura) const;
    // Digits only, blanks around them allowed; all blanks read as 0. A number above the largest
    // int (which only a field of ten digits or more holds) is refused.
    int Inteiro(int APosicao, int ALargura, const char *ACampo) const
    {
        qint64 valor;
        if (!SoDigitos(APosicao, ALargura, valor)) {
            bool vazio;
            valor = Digitos(APosicao, ALargura, ACampo, vazio);
        }
        if (ALargura > 9 && valor > MaiorInteiro)
            RecusaAcima(APosicao, ALargura, ACampo, false);
        return int(valor);
    }
    // As Inteiro, but a field without any digit is refused.
    int InteiroObrigatorio(int APosicao, int ALargura, const char *ACampo) const
    {
        qint64 valor;
        if (!SoDigitos(APosicao, ALargura, valor))
            return InteiroObrigatorioLento(APosicao, ALargura, ACampo);
        if (ALargura > 9 && valor > MaiorInteiro)
            RecusaAcima(APosicao, ALargura, ACampo, false);
        return int(valor);
    }
    // An amount in cents; all blanks read as 0. An amount beyond Currency's range (above
    // 92,233,720,368,547,758 cents, which only a field of 17 digits or more holds) is refused.
    Currency Valor(int APosicao, int ALargura, const char *ACampo) const
    {
        qint64 valor;
        if (!SoDigitos(APosicao, ALargura, valor)) {
            bool vazio;
            valor = Digitos(APosicao, ALargura, ACampo, vazio);
        }
        if (ALargura > 16 && valor > MaiorCentavos)
            RecusaAcima(APosicao, ALargura, ACampo, true);
        return Currency::FromCents(valor);
    }
    // DDMMAA (width 6; AA above 69 is 19AA, else 20AA) or DDMMAAAA (width 8). Blanks or zeros
    // are no date (0): files leave the credit date blank on records that are no payment.
    TDateTime Data(int APosicao, int ALargura, const char *ACampo) const;
    // The same, answering AAnterior's date when the field holds its characters and keeping
    // the date read otherwise (a refused field leaves AAnterior as it was).
    TDateTime Data(int APosicao, int ALargura, const char *ACampo, TDataAnterior &AAnterior) const
    {
        const char16_t *c = reinterpret_cast<const char16_t *>(FLinha.data()) + (APosicao - 1);
        const size_t bytes = size_t(ALargura) * sizeof(char16_t);
        if (ALargura == AAnterior.Largura && std::memcmp(c, AAnterior.Texto, bytes) == 0)
            return AAnterior.Data;
        const TDateTime data = Data(APosicao, ALargura, ACampo);
        if (ALargura <= 8) {
            std::memcpy(AAnterior.Texto, c, bytes);
            AAnterior.Largura = ALargura;
            AAnterior.Data = data;
        }
        return data;
    }

    int NumeroLinha() const { return FNumero; }

private:
    [[noreturn]] void Recusa(int APosicao, int ALargura, const char *ACampo,
                             const QString &AMotivo) const;
    // Out of the way of the digit loops: the refusals build their messages only when raised.
    [[noreturn, gnu::cold, gnu::noinline]] void RecusaNumero(int APosicao, int ALargura,
                                                             const char *ACampo) const;
    // A number above what its reader returns: an amount (AValor) or an int.
    [[noreturn, gnu::cold, gnu::noinline]] void RecusaAcima(int APosicao, int ALargura,
                                                            const char *ACampo, bool AValor) const;
    static constexpr qint64 MaiorInteiro = 2147483647;
    static constexpr qint64 MaiorCentavos = INT64_MAX / (Currency::Scale / 100);
    qint64 Digitos(int APosicao, int ALargura, const char *ACampo, bool &AVazio) const;
    int InteiroObrigatorioLento(int APosicao, int ALargura, const char *ACampo) const;
    // A field of 1 to 18 characters, all of them digits (the common case: amounts are
    // zero-filled), read four at a time in place, the widths of the layouts unrolled where the
    // caller names them; false for anything else (Digitos then reads or refuses it).
    bool SoDigitos(int APosicao, int ALargura, qint64 &AValor) const
    {
        const char16_t *c = reinterpret_cast<const char16_t *>(FLinha.data()) + (APosicao - 1);
        if (ALargura < 1 || ALargura > 18)
            return false;
#if defined(__SSE2__)
        // A field of 5 to 16 characters with at least 16 characters of the line up to its end
        // (amounts and numbers past the start of a record) is read in two 8-lane vectors
        // ending at its last character; the lanes before the field count as zeros.
        if (ALargura >= 5 && ALargura <= 16 && APosicao - 1 + ALargura >= 16)
            return SoDigitos16(c + ALargura - 16, ALargura, AValor);
#endif
        qint64 valor = 0;
        int i = 0;
        for (; i + 4 <= ALargura; i += 4) {
            uint64_t quatro;
            std::memcpy(&quatro, c + i, sizeof quatro);
            // In each 16-bit lane below 0x8000, adding 0x7FC6 sets the top bit from 0x3A (one
            // past '9') up and adding 0x7FD0 sets it from 0x30 ('0') up; a lane whose top bit
            // is already set is no digit (its carry into the next lane cannot hide that).
            if ((quatro | (quatro + 0x7FC67FC67FC67FC6ULL) | ~(quatro + 0x7FD07FD07FD07FD0ULL)) &
                0x8000800080008000ULL)
                return false;
            // The four digits' number: the pairs first, then the two pairs.
            uint64_t digitos = quatro - 0x0030003000300030ULL;
            digitos = (digitos * 10 + (digitos >> 16)) & 0x000000FF000000FFULL;
            valor = valor * 10000 + qint64((digitos * 100 + (digitos >> 32)) & 0xFFFF);
        }
        for (; i < ALargura; ++i) {
            const unsigned digito = unsigned(c[i]) - u'0';
            if (digito > 9)
                return false;
            valor = valor * 10 + digito;
        }
        AValor = valor;
        return true;
    }

#if defined(__SSE2__)
    // The 16 characters from AInicio, of which the last ALargura are the field.
    static bool SoDigitos16(const char16_t *AInicio, int ALargura, qint64 &AValor)
    {
        // Lane j of the mask loaded from Mascara + ALargura is set exactly when j >= 16 -
        // ALargura, that is when the lane belongs to the field.
        alignas(16) static constexpr uint16_t Mascara[32] = {
            0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
            0,      0,      0,      0,      0,      0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
            0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        const __m128i zero = _mm_set1_epi16(u'0');
        __m128i alto = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AInicio));
        __m128i baixo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(AInicio + 8));
        alto =
            _mm_and_si128(_mm_sub_epi16(alto, zero),
                          _mm_loadu_si128(reinterpret_cast<const __m128i *>(Mascara + ALargura)));
        baixo = _mm_and_si128(
            _mm_sub_epi16(baixo, zero),
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(Mascara + ALargura + 8)));
        // A lane is a digit when its value less '0' is at most 9 unsigned (anything below '0'
        // wraps to a large value).
        const __m128i nove = _mm_set1_epi16(9);
        const __m128i excesso =
            _mm_or_si128(_mm_subs_epu16(alto, nove), _mm_subs_epu16(baixo, nove));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(excesso, _mm_setzero_si128())) != 0xFFFF)
            return false;
        // Pairs of digits, then groups of four, then of eight.
        const __m128i pares = _mm_packs_epi32(_mm_madd_epi16(alto, _mm_set1_epi32(0x0001000A)),
                                              _mm_madd_epi16(baixo, _mm_set1_epi32(0x0001000A)));
        const __m128i quatros = _mm_madd_epi16(pares, _mm_set1_epi32(0x00010064));
        const __m128i oitos =
            _mm_madd_epi16(_mm_packs_epi32(quatros, quatros), _mm_set1_epi32(0x00012710));
        AValor = qint64(_mm_cvtsi128_si32(oitos)) * 100000000 +
                 _mm_cvtsi128_si32(_mm_srli_si128(oitos, 4));
        return true;
    }
#endif

    QStringView FLinha;
    int FNumero;
};

// Refuses a line of another width than the layout's, naming it (ANumeroLinha is 1-based).
void ExigeTamanho(QStringView ALinha, int ANumeroLinha, int ATamanho);
// Refusals that name the line: a record kind or segment the layout does not have, a record
// out of its place.
[[noreturn]] void RecusaLinha(int ANumeroLinha, const QString &AMotivo);

// Refuses a return whose last line (AUltima, the return's line AQuantas) is not its file trailer
// (the record kind ATipo at APosicaoTipo), naming that line: a file cut short would otherwise
// give part of its titles.
void ExigeTrailer(QStringView AUltima, int AQuantas, QChar ATipo, int APosicaoTipo);
// Hands a return's titles to the batch with the file's date and number, once the whole file
// has been read.
void EntregaTitulos(TblCobranca *ACobranca, std::vector<std::unique_ptr<TblTitulo>> &ATitulos,
                    TDateTime ADataArquivo, int ANumeroArquivo);

// The lines of a return as its reader walks them, from the first to the last, standing on one
// line at a time: a list already in memory, or a file's bytes read a block at a time
// (TLinhasDoArquivo), so that a return of any size is read holding only a few of its lines.
class TLinhasRetorno {
public:
    virtual ~TLinhasRetorno() = default;
    // Whether the line AAdiante places after the current one exists (0: the current one; a
    // return without lines has none).
    virtual bool Existe(int AAdiante) = 0;
    // The current line, valid until the next Avanca.
    virtual QStringView Linha() = 0;
    // Moves on to the next line, which must exist.
    virtual void Avanca() = 0;
    // The current line's number (1 for the first).
    int Numero() const { return FNumero; }
    // Whether the current line is the return's last.
    bool Ultima() { return !Existe(1); }

protected:
    int FNumero = 1;
};

// The lines of a list.
class TLinhasDaLista : public TLinhasRetorno {
public:
    explicit TLinhasDaLista(const TStrings &ALista) : FLista(ALista)
    {
        if (FLista.Count() > 0)
            FAtual = FLista.Get(0);
    }
    bool Existe(int AAdiante) override { return FNumero - 1 + AAdiante < FLista.Count(); }
    QStringView Linha() override { return FAtual; }
    void Avanca() override { FAtual = FLista.Get(FNumero++); }

private:
    const TStrings &FLista;
    QString FAtual;
};

// The records of a return file's bytes, read from ADispositivo a block at a time: lines end in
// CR LF, LF or CR, the last one may have no end, and empty lines at the end of the file are
// dropped. Each byte is one character (Latin-1), so that positions are byte positions whatever
// the bank's code page. The lines looked ahead at are the only ones held besides the current,
// and one block of ABloco bytes.
class TLinhasDoArquivo : public TLinhasRetorno {
public:
    explicit TLinhasDoArquivo(QIODevice &ADispositivo, qsizetype ABloco = qsizetype(1) << 18);
    ~TLinhasDoArquivo() override;
    bool Existe(int AAdiante) override
    {
        while (FQuantas <= AAdiante && !FFim)
            LeLinha();
        return FQuantas > AAdiante;
    }
    QStringView Linha() override { return FAnel[FPrimeira]; }
    void Avanca() override
    {
        FPrimeira = (FPrimeira + 1) & (int(FAnel.size()) - 1);
        --FQuantas;
        ++FNumero;
    }

private:
    // Reads the next line of the file into the ring (an empty one is kept back until a line
    // that is not empty follows it); FFim once the file is over.
    void LeLinha();
    // Makes room for one more line at the ring's end.
    QString &Vaga();
    bool EnchePedaco();

    QIODevice &FDispositivo;
    std::vector<QString> FAnel; // a power of two of lines; FQuantas of them from FPrimeira
    int FPrimeira = 0;
    int FQuantas = 0;
    int FVazias = 0; // empty lines read and not yet in the ring
    bool FFim = false;
    bool FAposCR = false; // the last line ended in CR: an LF right after it belongs to it
    std::vector<char> FPedaco;
    const char *FLido = nullptr, *FFimLido = nullptr;
};

// Splits a return file's bytes into its records, as TLinhasDoArquivo reads them.
void CarregaLinhas(const QByteArray &ABytes, TStrings &ALinhas);

// The batch's remittance written to a file of bytes: every record ASCII and of one width, each
// followed by CR LF, through a temporary file renamed over the target only once it is complete.
void GravaRemessa(const TStrings &ARemessa, const QString &ANomeArquivo);

// The inscription code of a party in the layouts: the three kinds in order.
QString CodigoInscricao(TTipoInscricao ATipo, const char *APessoaFisica,
                        const char *APessoaJuridica, const char *AOutro);
TTipoInscricao TipoInscricao(QStringView ACodigo, QStringView APessoaFisica,
                             QStringView APessoaJuridica);

} // namespace orlex::banking::cnab
