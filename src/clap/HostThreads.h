// SPDX-FileCopyrightText: the Qo Reverb authors
// SPDX-License-Identifier: GPL-3.0-or-later
// Which thread a call came on, as the host says through its thread check; a host without it is
// trusted to call on the right one.
#pragma once

#include <clap/ext/thread-check.h>
#include <clap/host.h>

namespace qo {

class HostThreads {
public:
    // Asked once the instance is initialised: the host answers no extension while the
    // instance is being made.
    void findCheck(const clap_host_t* host)
    {
        this->host = host;
        check = static_cast<const clap_host_thread_check_t*>(host->get_extension(host, CLAP_EXT_THREAD_CHECK));
        if (check != nullptr && (check->is_main_thread == nullptr || check->is_audio_thread == nullptr))
            check = nullptr;
    }
    bool onMain() const { return check == nullptr || check->is_main_thread(host); }
    bool onAudio() const { return check == nullptr || check->is_audio_thread(host); }

private:
    const clap_host_t* host = nullptr;
    const clap_host_thread_check_t* check = nullptr;
};

} // namespace qo
