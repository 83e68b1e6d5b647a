#pragma once

class AssetJobs;

// The pictures of the share screens (the login pages, the compose screen and
// the friend picker): plain PNG files in "Glue/", drawn at two pixels a point
// for the phone layouts.
class ShareScreenArt {
public:
    static void addJobs(AssetJobs& jobs);
};
