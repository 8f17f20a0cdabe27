# make run: install what is missing, build, start on the embedded default database.
# make test: install what is missing, build, run every test headless with real servers.
# make install: build, then install the program for this user (PREFIX=/usr/local for all).
JOBS ?= $(shell nproc)
BUILD_TYPE ?= RelWithDebInfo
PREFIX ?= $(HOME)/.local

.PHONY: run test deps build install clean

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B build -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DCMAKE_CXX_COMPILER_LAUNCHER=$(shell command -v ccache) >/dev/null
	@cmake --build build -j$(JOBS)

run: build
	./build/quibrix

test: build
	scripts/run-tests

install: build
	cmake --install build --prefix "$(PREFIX)" --strip

clean:
	rm -rf build
