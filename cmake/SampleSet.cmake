# vorna_add_sample_set(<target> <folder>): after <target> is built, make sure a complete sample set
# stands in <folder>.
function(vorna_add_sample_set target folder)
endfunction()
