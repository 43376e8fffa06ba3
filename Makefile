# Two commands for a newcomer: `make run` and `make test`. See README.md.
.PHONY: deps deps-tools build run test debug bench fuzz install clean

JOBS ?= $(shell nproc)
# ccache keys on paths relative to the checkout, so clones share objects.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local

deps:
	@bash scripts/install-deps.sh

deps-tools:
	@bash scripts/install-deps.sh --tools

build/release/build.ninja: | deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release

build: deps build/release/build.ninja
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/vantrel

# The editor, the CLI, the menu entry, the file type and the icons under PREFIX.
install: build
	cmake --install build/release --prefix $(PREFIX)

build/debug/build.ninja: | deps
	cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON

debug: deps build/debug/build.ninja
	cmake --build build/debug -j $(JOBS)

test: debug
	cd build/debug && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

fuzz: deps
	bash scripts/run-fuzzers.sh $(FUZZ_SECONDS)

clean:
	rm -rf build
