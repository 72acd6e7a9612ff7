#pragma once

#include "platform/kernel/Rect.h"
#include "platform/kernel/Rollback.h"
#include "platform/kernel/String.h"
#include "platform/renderer/Fill.h"

inline constexpr double PointsPerInch = 72;

/// A view of the document that the user can return to.
struct CORVANE_API ViewPointData
{
    Kernel::String name;
    Kernel::PointT<double> centre;
    double zoom = 1;

    bool operator==(ViewPointData const&) const = default;

    static Kernel::ClassUID GetClassUID() { return "VwPt"_tag; }
    void Save(Kernel::OutSerialiser& out) const;
    bool Load(Kernel::InSerialiser const& in);
};

/// Overrides what scales along with an object. The application's tools give the flags their meaning.
struct ScaleOverride
{
    int flags = 0;
    bool enabled = false;
};

/// The settings that are saved with a document.
class CORVANE_API DocumentSettings : public virtual Kernel::Countable
{
public:
    /// Null for the application's own colour.
    Kernel::Counted<Renderer::FillDescriptor const> const& GetGuidesFill() const { return m_guidesFill; }
    void SetGuidesFill(Kernel::Counted<Renderer::FillDescriptor const> fill)
    {
        Kernel::Rollback::Assign(this, m_guidesFill, std::move(fill));
    }
    std::vector<ViewPointData> const& GetViewPoints() const { return m_viewPoints; }
    void SetViewPoints(std::vector<ViewPointData> viewPoints)
    {
        Kernel::Rollback::Assign(this, m_viewPoints, std::move(viewPoints));
    }
    /// At most at the end.
    void InsertViewPoint(std::size_t at, ViewPointData viewPoint)
    {
        Kernel::Rollback::Insert(this, m_viewPoints, at, std::move(viewPoint));
    }
    void RemoveViewPoint(std::size_t at) { Kernel::Rollback::Erase(this, m_viewPoints, at); }
    bool GetShouldReflowPages() const { return m_reflowPages; }
    void SetShouldReflowPages(bool reflow) { Kernel::Rollback::Assign(this, m_reflowPages, reflow); }
    /// Changes through it can be taken back.
    ScaleOverride& GetScaleOverride()
    {
        Kernel::Rollback::Keep(this, m_scaleOverride);
        return m_scaleOverride;
    }
    /// How many of the document's units make an inch.
    double GetResolution() const { return m_resolution; }
    void SetResolution(double dotsPerInch) { Kernel::Rollback::Assign(this, m_resolution, dotsPerInch); }

protected:
    void SaveSettings(Kernel::OutSerialiser& out) const;
    void LoadSettings(Kernel::InSerialiser const& in);

private:
    Kernel::Counted<Renderer::FillDescriptor const> m_guidesFill;
    std::vector<ViewPointData> m_viewPoints;
    bool m_reflowPages = false;
    ScaleOverride m_scaleOverride;
    double m_resolution = PointsPerInch;
};
