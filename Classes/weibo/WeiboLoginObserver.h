#pragma once

// Told on the main thread when a microblog login has finished. Owners set
// themselves with the centre's setters and clear themselves on exit.
class WeiboLoginObserver {
public:
    virtual ~WeiboLoginObserver() = default;
    virtual void onWeiboLoginFinished() = 0;
};
