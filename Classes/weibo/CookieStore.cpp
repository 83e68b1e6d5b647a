/*
 * Keeps one process-wide libcurl share handle that holds cookies. Each operation makes a
 * short-lived easy handle attached to that share, so reads and changes land in the shared jar.
 * libcurl serialises access to it through the lock and unlock callbacks. The constructor also runs
 * curl_global_init.
 */
#include "weibo/CookieStore.h"

#include <curl/curl.h>

CookieStore* CookieStore::shared()
{
    // Never destroyed: transfers of other long-lived objects may still run at exit.
    static CookieStore* store = new CookieStore();
    return store;
}

CookieStore::CookieStore()
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    m_share = curl_share_init();
    // If curl_share_init fails, m_share stays null and each operation acts on a handle that has no
    // shared cookies.
    if (!m_share)
        return;
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &CookieStore::lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &CookieStore::unlock);
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
}

CookieStore::~CookieStore()
{
    if (m_share)
        curl_share_cleanup(m_share);
}

void CookieStore::lock(void*, int data, int, void* self)
{
    // data is the curl_lock_data kind. Its value modulo 8 picks one of eight mutexes, so each kind
    // of shared data locks separately.
    static_cast<CookieStore*>(self)->m_locks[static_cast<unsigned>(data) % 8].lock();
}

void CookieStore::unlock(void*, int data, void* self)
{
    static_cast<CookieStore*>(self)->m_locks[static_cast<unsigned>(data) % 8].unlock();
}

namespace {

// A transfer handle on the store's cookies, for reading or changing them.
struct CookieHandle {
    explicit CookieHandle(CURLSH* share) : curl(curl_easy_init())
    {
        if (!curl)
            return;
        // An empty cookie file name turns on the cookie engine without reading any file.
        curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
        if (share)
            curl_easy_setopt(curl, CURLOPT_SHARE, share);
    }
    ~CookieHandle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
    CURL* curl;
};

} // namespace

void CookieStore::deleteAll()
{
    CookieHandle handle(m_share);
    if (handle.curl)
        curl_easy_setopt(handle.curl, CURLOPT_COOKIELIST, "ALL");
}

void CookieStore::add(const std::string& line)
{
    CookieHandle handle(m_share);
    // A line holding CR or LF is dropped, because CURLOPT_COOKIELIST takes a single line.
    if (handle.curl && line.find_first_of("\r\n") == std::string::npos)
        curl_easy_setopt(handle.curl, CURLOPT_COOKIELIST, line.c_str());
}

std::vector<std::string> CookieStore::list() const
{
    std::vector<std::string> cookies;
    CookieHandle handle(m_share);
    if (!handle.curl)
        return cookies;
    curl_slist* entries = nullptr;
    // getinfo hands back its own list, which is freed here after its entries are copied.
    if (curl_easy_getinfo(handle.curl, CURLINFO_COOKIELIST, &entries) == CURLE_OK) {
        for (curl_slist* entry = entries; entry; entry = entry->next)
            cookies.emplace_back(entry->data);
        curl_slist_free_all(entries);
    }
    return cookies;
}
