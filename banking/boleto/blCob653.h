// Rules of bank 653 (Banco Indusval S. A. - Voiter) for boletos: the bank's name, the nosso
// número's check digit, the free field of the bar code, the texts of the printed page and the CNAB
// entry points.
#pragma once

#include "banking/boleto/blCobranca.h"

class TblBanco653 : public TblRegrasBanco {
    ORLEX_CLASS(TblBanco653)
public:
    QString GetNomeBanco() override;
    QString CalcularDigitoNossoNumero(TblTitulo *ATitulo) override;
    void EscreverCampoLivre(TblTitulo *ATitulo, orlex::banking::TCampoLivre &ACampo) override;
    void FormatarBoleto(TblTitulo *ATitulo, QString &AAgenciaCodigoCedente, QString &ANossoNumero,
                        QString &ACarteira, QString &AEspecieDocumento,
                        QString &AUsoBanco) override;
    bool GerarRemessa(TblCobranca *&ACobranca, TStringList *&Remessa) override;
    bool LerRetorno(TblCobranca *&ACobranca, TStringList *Retorno) override;
    bool LerRetornoLinhas(TblCobranca *ACobranca,
                          orlex::banking::cnab::TLinhasRetorno &ALinhas) override;
};
