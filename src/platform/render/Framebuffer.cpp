/*
 * Keeps an offscreen GL target and turns its contents into image files. Ensure builds the target,
 * Bind aims drawing at it, and ReadPixels goes through Resolve to get single-sample colour before
 * handing back a PixelImage that WritePng can store. The calls work on GL object names, so they
 * need the owning context current, the destructor included.
 */
#include "platform/render/Framebuffer.h"

#include <stb_image_write.h>

#include <cstring>

namespace dl {

Framebuffer::~Framebuffer() {
  Release();
}

// Leaves the object as if newly made, so Ensure can run again after it. Zero names mean "not
// created" and are skipped.
void Framebuffer::Release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (resolveColour_) glDeleteRenderbuffers(1, &resolveColour_);
  fbo_ = colour_ = depth_ = resolveFbo_ = resolveColour_ = 0;
  width_ = height_ = 0;
}

bool Framebuffer::Ensure(int width, int height, int samples) {
  // samples_ survives Release, but fbo_ does not, so after a failed attempt this test fails and
  // the next call tries again.
  if (fbo_ && width == width_ && height == height_ && samples == samples_) return true;
  Release();
  width_ = width;
  height_ = height;
  samples_ = samples;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  // A sample count of 0 gives ordinary single-sample storage, so one path serves both kinds of
  // target. Colour and depth must use the same count or the framebuffer is incomplete.
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // The resolve target has colour only, since depth is never copied out of the multisampled one.
  if (ok && samples > 0) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenRenderbuffers(1, &resolveColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColour_);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (!ok) Release();
  return ok;
}

void Framebuffer::Bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

PixelImage Framebuffer::ReadPixels() {
  PixelImage img;
  img.width = width_;
  img.height = height_;
  img.rgba.resize(static_cast<size_t>(width_) * height_ * 4);
  // Resolve changes the read binding itself, but it runs as the argument, before this bind, so the
  // right framebuffer ends up being read.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, Resolve());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> bottomUp(img.rgba.size());
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  const size_t row = static_cast<size_t>(width_) * 4;
  // GL returns the bottom row first, so rows are copied in reverse: with height 3, image row 0
  // comes from row 2.
  for (int y = 0; y < height_; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(y) * row],
                &bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return img;
}

// When it blits, it leaves the read and draw bindings on different framebuffers; a caller that
// goes on drawing must bind its target again, as ReadPixels does. Source and destination
// rectangles match, as a multisample resolve requires.
GLuint Framebuffer::Resolve() {
  if (samples_ <= 0) return fbo_;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  return resolveFbo_;
}

bool WritePng(const std::string& path, const PixelImage& image, std::string* error) {
  if (image.width <= 0 || image.height <= 0) {
    if (error) *error = "empty image";
    return false;
  }
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    if (error) *error = "could not write " + path;
    return false;
  }
  return true;
}

}  // namespace dl
