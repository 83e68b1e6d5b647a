/*
 * Builds a P-256 key and a self-signed X.509 v3 certificate valid for one hour, with subject
 * alternative name IP 127.0.0.1. It then writes the key and the certificate as PEM files into the
 * folder. m_valid turns true only when signing and both writes succeed. Any earlier failure
 * returns with it false, and the unique_ptrs free the key and certificate on every path.
 */
#include "SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace {

bool writePem(const std::string& path, EVP_PKEY* key, X509* certificate)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    // Passing a key writes it unencrypted; otherwise the certificate is written.
    const bool written = key ? PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_X509(file, certificate);
    // fclose is checked too, since buffered data can fail only when it is flushed.
    return std::fclose(file) == 0 && written;
}

}  // namespace

SelfSignedCertificate::SelfSignedCertificate(const std::string& folder, const std::string& commonName)
    : m_certificatePath(folder + "/cert.pem"), m_privateKeyPath(folder + "/key.pem")
{
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    const std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate)
        return;
    X509* cert = certificate.get();
    // Version value 2 means X.509 v3, which is needed to carry extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Starting a minute in the past keeps a little clock skew from making the certificate not yet
    // valid.
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    // Making the issuer equal to the subject is what makes the certificate self-signed.
    X509_set_issuer_name(cert, name);

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is both issuer and subject in the context used to build the extension.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* altName =
        X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
    if (!altName)
        return;
    X509_add_ext(cert, altName, -1);
    X509_EXTENSION_free(altName);

    m_valid = X509_sign(cert, key.get(), EVP_sha256()) > 0 &&
              writePem(m_privateKeyPath, key.get(), nullptr) &&
              writePem(m_certificatePath, nullptr, cert);
}
