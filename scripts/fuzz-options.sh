#!/bin/bash
# The per-target libFuzzer options shared by scripts/fuzz-smoke.sh and
# scripts/fuzz-campaign.sh (sourced).

# The longest input worth a target's time: quoting and wrapping work line
# by line over the whole text, so longer texts only slow it; a body is at
# most the message buffer; the settings files are a few hundred bytes each;
# a packet file of 128 records (or an archive of that size) reaches every
# rule of the readers, and longer ones only repeat them more slowly.
max_len_of() {
    case $1 in
    ks_fuzz_quoting_fuzz | ks_fuzz_settings_fuzz) echo 8192 ;;
    ks_fuzz_body_layout_fuzz) echo 20480 ;;
    *) echo 16384 ;;
    esac
}

# The whole start-up reaches so much code that the entropic schedule's count
# of every feature of every run costs more than the run; plain scheduling
# gives that target half as many runs again.
options_of() {
    case $1 in
    ks_fuzz_settings_fuzz) echo -entropic=0 ;;
    esac
}
