/*
 * Fills the bank registry that the boleto page consults: each rule class goes in under its class
 * name together with a function that creates it. The page asks for "TblBanco" plus the bank code,
 * so a title of bank 341 gets its rules from TblBanco341. Registration runs once per process, at
 * the first call of RegisterBoletoBanks. A new bank needs its header included above and its line
 * in the list.
 */
#include "banking/boleto/blBancos.h"

#include "banking/boleto/blCobranca.h"

#include "banking/boleto/blCob001.h"
#include "banking/boleto/blCob004.h"
#include "banking/boleto/blCob021.h"
#include "banking/boleto/blCob033.h"
#include "banking/boleto/blCob094.h"
#include "banking/boleto/blCob104.h"
#include "banking/boleto/blCob133.h"
#include "banking/boleto/blCob208.h"
#include "banking/boleto/blCob212.h"
#include "banking/boleto/blCob224.h"
#include "banking/boleto/blCob237.h"
#include "banking/boleto/blCob246.h"
#include "banking/boleto/blCob274.h"
#include "banking/boleto/blCob275.h"
#include "banking/boleto/blCob329.h"
#include "banking/boleto/blCob336.h"
#include "banking/boleto/blCob341.h"
#include "banking/boleto/blCob347.h"
#include "banking/boleto/blCob356.h"
#include "banking/boleto/blCob399.h"
#include "banking/boleto/blCob409.h"
#include "banking/boleto/blCob422.h"
#include "banking/boleto/blCob453.h"
#include "banking/boleto/blCob457.h"
#include "banking/boleto/blCob479.h"
#include "banking/boleto/blCob594.h"
#include "banking/boleto/blCob604.h"
#include "banking/boleto/blCob637.h"
#include "banking/boleto/blCob643.h"
#include "banking/boleto/blCob653.h"
#include "banking/boleto/blCob707.h"
#include "banking/boleto/blCob745.h"
#include "banking/boleto/blCob748.h"
#include "banking/boleto/blCob756.h"


namespace {

// Hands the new object to the caller as the base type; its address is what the registry keeps, so
// it takes no arguments.
template <class T> std::unique_ptr<TblRegrasBanco> Cria()
{
    return std::make_unique<T>();
}

template <class T> void Registra()
{
    orlex::banking::RegistraClasseBanco(T::StaticClassName(), &Cria<T>);
}

} // namespace

void RegisterBoletoBanks()
{
    // The static local makes the language run the lambda once, even with concurrent first calls.
    // Nothing called from it may call RegisterBoletoBanks again, since re-entering this
    // initialisation is undefined behaviour.
    static const bool registrados = [] {
        Registra<TblBanco707>();
        Registra<TblBanco237>();
        Registra<TblBanco001>();
        Registra<TblBanco004>();
        Registra<TblBanco275>();
        Registra<TblBanco356>();
        Registra<TblBanco033>();
        Registra<TblBanco341>();
        Registra<TblBanco453>();
        Registra<TblBanco422>();
        Registra<TblBanco399>();
        Registra<TblBanco479>();
        Registra<TblBanco409>();
        Registra<TblBanco347>();
        Registra<TblBanco653>();
        Registra<TblBanco745>();
        Registra<TblBanco748>();
        Registra<TblBanco756>();
        Registra<TblBanco104>();
        Registra<TblBanco246>();
        Registra<TblBanco212>();
        Registra<TblBanco643>();
        Registra<TblBanco224>();
        Registra<TblBanco021>();
        Registra<TblBanco604>();
        Registra<TblBanco329>();
        Registra<TblBanco457>();
        Registra<TblBanco094>();
        Registra<TblBanco274>();
        Registra<TblBanco594>();
        Registra<TblBanco133>();
        Registra<TblBanco336>();
        Registra<TblBanco208>();
        Registra<TblBanco637>();
        return true;
    }();
    (void)registrados;
}
